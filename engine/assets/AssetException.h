#pragma once

#include <string>
#include <vector>

#include "engine/core/Exceptions.h"

namespace engine {

// A load or build of asset files failed. Every problem found is kept (one line each, naming
// the file, the object and the field) so that validation can list them all at once.
class AssetException : public Exception {
public:
    explicit AssetException(const std::string& problem) : Exception(problem), _problems{problem} {}
    explicit AssetException(std::vector<std::string> problems)
        : Exception(Join(problems)), _problems(std::move(problems)) {}

    const std::vector<std::string>& Problems() const { return _problems; }

private:
    static std::string Join(const std::vector<std::string>& problems) {
        std::string text;
        for (const auto& p : problems) {
            if (!text.empty()) text += '\n';
            text += p;
        }
        return text;
    }

    std::vector<std::string> _problems;
};

}  // namespace engine
