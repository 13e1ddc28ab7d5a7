#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace harness {

// What happened, in order: tests of construction, tick and event order write entries and
// compare the whole sequence, so a reordering shows as one readable diff.
class Journal {
public:
    void Add(std::string entry) { _entries.push_back(std::move(entry)); }

    // A handler that records `entry` each time it is called, for events and callbacks.
    template <class... Args>
    std::function<void(Args...)> Recorder(std::string entry) {
        return [this, entry = std::move(entry)](Args...) { Add(entry); };
    }

    const std::vector<std::string>& Entries() const { return _entries; }
    size_t Count(const std::string& entry) const {
        size_t n = 0;
        for (const auto& e : _entries) n += e == entry ? 1 : 0;
        return n;
    }
    bool Empty() const { return _entries.empty(); }
    void Clear() { _entries.clear(); }

    friend bool operator==(const Journal& journal, const std::vector<std::string>& expected) {
        return journal._entries == expected;
    }
    friend std::ostream& operator<<(std::ostream& out, const Journal& journal) {
        out << '[';
        for (size_t i = 0; i < journal._entries.size(); ++i) out << (i ? ", " : "") << journal._entries[i];
        return out << ']';
    }

private:
    std::vector<std::string> _entries;
};

}  // namespace harness
