#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "GameRunner.h"
#include "RunnerOptions.h"

namespace {
void OnSignal(int) { app::GameRunner::RequestQuit(); }
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseRunnerOptions(args, error);
    if (!options) {
        std::cerr << "game: " << error << "\n" << app::RunnerUsage();
        return 2;
    }
    if (options->showHelp) {
        std::cout << app::RunnerUsage();
        return 0;
    }
    // One readable log: report lines and log lines interleave in the order they happen.
    std::cout << std::unitbuf;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Beside the play log, not in it: two runs of one seed and script log the same bytes wherever
    // their data lives.
    std::cerr << "data directory: " << options->dataDirectory.string() << '\n';
    app::GameRunner runner(*options, std::cout);
    return runner.Run();
}
