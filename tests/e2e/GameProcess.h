#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int exitCode = -1;
    // Standard output and (unless dropped) error, interleaved as the program wrote them.
    std::string output;
};

enum class ErrorStream { Merged, Dropped };

// Runs the game program (GAME_BINARY, set by the build) with the arguments and waits for it.
// Dropping standard error keeps only the play log, which is what a replay compares.
inline RunResult RunGame(const std::string& args, ErrorStream errors = ErrorStream::Merged) {
    const std::string command =
        std::string(GAME_BINARY) + " " + args + (errors == ErrorStream::Merged ? " 2>&1" : " 2>/dev/null");
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A copy of the game's assets (ASSETS_SOURCE_DIR) in a folder of the test's, whose files a test
// changes before the run: a shorter deadline, something placed in a scene. The program reads it
// with --assets; every change must find what it replaces, so a content change upstream fails loudly
// instead of silently testing something else.
class StagedAssets {
public:
    explicit StagedAssets(std::filesystem::path folder) : _root(std::move(folder)) {
        std::filesystem::copy(ASSETS_SOURCE_DIR, _root, std::filesystem::copy_options::recursive);
    }

    const std::filesystem::path& Root() const { return _root; }

    // Replaces every `from` in the file at `address` (its path under assets/ without .json).
    void Replace(const std::string& address, const std::string& from, const std::string& to) {
        std::string text = Read(address);
        const std::string::size_type first = text.find(from);
        if (first == std::string::npos) throw std::runtime_error(address + ": no '" + from + "' to replace");
        for (auto at = first; at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        Write(address, text);
    }

    // Sets every number field named `field` in the file at `address` to `value`, whatever it was.
    void SetNumbers(const std::string& address, const std::string& field, const std::string& value) {
        const std::string text = Read(address);
        const std::regex number("\"" + field + "\"\\s*:\\s*-?[0-9][0-9.eE+-]*");
        if (!std::regex_search(text, number))
            throw std::runtime_error(address + ": no number '" + field + "'");
        Write(address, std::regex_replace(text, number, "\"" + field + "\": " + value));
    }

    // Appends an object (JSON text) to the end of a scene's object list.
    void AddToScene(const std::string& address, const std::string& object) {
        std::string text = Read(address);
        const std::string::size_type end = text.rfind(']');
        if (end == std::string::npos) throw std::runtime_error(address + ": no object list");
        text.insert(end, ",\n" + object + "\n");
        Write(address, text);
    }

private:
    std::filesystem::path File(const std::string& address) const { return _root / (address + ".json"); }
    std::string Read(const std::string& address) const {
        std::ifstream in(File(address), std::ios::binary);
        if (!in) throw std::runtime_error(address + ": cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& address, const std::string& text) const {
        std::ofstream(File(address), std::ios::binary | std::ios::trunc) << text;
    }

    std::filesystem::path _root;
};

// One line of the play log: "[frame N] what".
struct LogLine {
    long frame = 0;
    std::string what;
};

// The play log's report lines, in order (the engine's own log lines have no frame).
inline std::vector<LogLine> ReportLines(const std::string& output) {
    std::vector<LogLine> lines;
    const std::regex line(R"(^\[frame ([0-9]+)\] (.*)$)");
    std::istringstream in(output);
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
        if (std::regex_match(text, m, line)) lines.push_back({std::stol(m[1].str()), m[2].str()});
    return lines;
}

// The lines that start with `prefix`, in order.
inline std::vector<LogLine> Starting(const std::vector<LogLine>& lines, const std::string& prefix) {
    std::vector<LogLine> found;
    for (const LogLine& line : lines)
        if (line.what.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

}  // namespace e2e
