#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct RunnerOptions {
    std::filesystem::path dataDirectory;
    std::filesystem::path assetsDirectory;
    // Stop after this many frames or game seconds; with neither, run until asked to quit.
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    // Stop once the single-player game has changed day this many times (the other limits still hold).
    std::optional<int64_t> days;
    bool realTime = false;
    int32_t screenWidth = 2400;
    int32_t screenHeight = 1080;
    // The address of an input script to play from the first frame (empty: none).
    std::string script;
    // The scene to start in (empty: the first scene of the build, the bootstrap).
    std::string scene;
    // host:port of the online services server; empty: the device's setting, else the default.
    std::string servicesAddress;
    // Seeds the engine's random source: one seed and one script give one run.
    uint32_t seed = 5489u;
    bool showHelp = false;
};

// Parses the command line; on a bad argument returns nothing and sets `error`.
std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error);

std::string RunnerUsage();

// The per-user data directory of the game: $XDG_DATA_HOME/salvage-crew, else
// ~/.local/share/salvage-crew, else ./data.
std::filesystem::path DefaultDataDirectory();

// $ASSETS_DIR is read by the parser; this is the fallback: ./assets, else the assets folder
// of the source tree the program was built from.
std::filesystem::path DefaultAssetsDirectory();

}  // namespace app
