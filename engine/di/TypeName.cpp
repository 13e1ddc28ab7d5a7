/*
 * Turns a type's mangled name into a short readable one by demangling it and dropping the
 * namespace qualifiers, inside template arguments too.
 */
#include "engine/di/TypeName.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace engine::di {

namespace {

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Removes the qualifier that ends at the end of `out` (an identifier or "(anonymous namespace)").
void DropQualifier(std::string& out) {
    if (!out.empty() && out.back() == ')') {
        // Cuts back to the last opening parenthesis, so "(anonymous namespace)" goes as a whole;
        // its space would stop the identifier loop below.
        const size_t open = out.rfind('(');
        out.resize(open == std::string::npos ? 0 : open);
        return;
    }
    while (!out.empty() && IsIdentifierChar(out.back())) out.pop_back();
}

}  // namespace

std::string ReadableTypeName(const std::type_info& type) { return ReadableTypeName(std::type_index(type)); }

std::string ReadableTypeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is released with free. If demangling
    // fails, the raw name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string full = status == 0 && demangled ? demangled.get() : type.name();
    std::string out;
    out.reserve(full.size());
    // For "engine::Cache<engine::Entry>" the second "::" finds "Cache<engine" in out and drops
    // back to '<', which gives "Cache<Entry>".
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            DropQualifier(out);
            ++i;
            continue;
        }
        out.push_back(full[i]);
    }
    return out;
}

}  // namespace engine::di
