#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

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

}  // namespace e2e
