/*
 * Builds the run's settings from the command line and the environment. ParseRunnerOptions first
 * fills in the default directories, then walks the arguments from left to right and overwrites the
 * matching fields, so the last use of a repeated option wins. The first bad argument ends the walk
 * with a message in the caller's string and no options at all, so half-filled settings do not
 * reach the game. Numbers go through one strict helper, and range rules are applied where each
 * option is handled.
 */
#include "RunnerOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace app {

namespace {

// The whole text has to be a number: "12" passes, "12x" stops at the x and fails, and an empty
// text fails too. Leading spaces and a plus sign are refused, as is a value too large for T. A
// minus sign passes for signed types and double, so callers check the sign themselves.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x: "2400x1080" gives 2400 and 1080, while "2400x1080x2" fails because
// "1080x2" is no number. The width may already be written when the height fails, so the outputs
// count only when this returns true.
bool ParseResolution(const std::string& text, int32_t& width, int32_t& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) && width > 0 &&
           height > 0;
}

}  // namespace

std::filesystem::path DefaultDataDirectory() {
    // A variable that is set but empty counts as unset; otherwise the path would become relative
    // to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "salvage-crew";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "salvage-crew";
    return std::filesystem::path("data");
}

std::filesystem::path DefaultAssetsDirectory() {
    std::error_code error;
    // With the error code argument a failed lookup gives false instead of throwing, and the next
    // choice is used.
    if (std::filesystem::is_directory("assets", error)) return "assets";
#ifdef GAME_SOURCE_ASSETS_DIR
    // Started from elsewhere: the assets of the tree the program was built from.
    return GAME_SOURCE_ASSETS_DIR;
#else
    // Returned without a folder having been found, so a caller cannot take the result as proof
    // that it exists.
    return "assets";
#endif
}

// The defaults for the screen and the seed are written out here and also set in RunnerOptions;
// change them together.
std::string RunnerUsage() {
    return "usage: game [options]\n"
           "  --data-dir DIR     where the key-value store lives (default: the per-user data directory)\n"
           "  --assets DIR       the assets folder (default: $ASSETS_DIR, else ./assets, else the source "
           "tree's)\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time\n"
           "  --days N           stop after N day changes of the single-player game\n"
           "  --realtime         pace frames to the wall clock\n"
           "  --screen WxH       the simulated device screen (default 2400x1080)\n"
           "  --services H:P     the online services server (default: the device's setting, else "
           "127.0.0.1:7780)\n"
           "  --script ADDRESS   play an input script (an address such as scripts/Walk)\n"
           "  --scene ADDRESS    start in this scene instead of the first of the build (a test scene\n"
           "                     such as scenes/Debug)\n"
           "  --seed N           seed of the game's random draws (default 5489); a seed and a script\n"
           "                     give the same run every time\n"
           "  --help             this text\n";
}

std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions options;
    options.dataDirectory = DefaultDataDirectory();
    // The fallback is worked out only when the variable is unset or empty. An --assets argument
    // later replaces either one.
    if (const char* assets = std::getenv("ASSETS_DIR"); assets && *assets)
        options.assetsDirectory = assets;
    else
        options.assetsDirectory = DefaultAssetsDirectory();

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the argument after the option and moves i onto it, so the loop's own step goes
        // past it: for "--frames 10" at index 0, i becomes 1 and the loop goes on at 2. The value
        // is taken even when it starts with a dash, so "--seconds -1" reaches the number check.
        // arg still refers to the option's name after i has moved, which the error messages rely
        // on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still gives an error
            // instead of the help.
            options.showHelp = true;
        } else if (arg == "--data-dir") {
            if (!value(text)) return std::nullopt;
            if (text.empty()) {
                error = "--data-dir needs a directory";
                return std::nullopt;
            }
            options.dataDirectory = text;
        } else if (arg == "--assets") {
            if (!value(text)) return std::nullopt;
            options.assetsDirectory = text;
        } else if (arg == "--frames") {
            int64_t frames = 0;
            if (!value(text)) return std::nullopt;
            // 0 is accepted here, unlike for --days. "1.5" is refused, as parsing stops at the
            // dot.
            if (!ParseNumber(text, frames) || frames < 0) {
                error = "--frames needs a whole number of frames, got '" + text + "'";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--seconds") {
            double seconds = 0;
            if (!value(text)) return std::nullopt;
            // A duration that never ends (inf), is no number (nan) or is negative is refused.
            if (!ParseNumber(text, seconds) || !std::isfinite(seconds) || seconds < 0) {
                error = "--seconds needs a number of seconds, got '" + text + "'";
                return std::nullopt;
            }
            options.seconds = seconds;
        } else if (arg == "--days") {
            int64_t days = 0;
            if (!value(text)) return std::nullopt;
            if (!ParseNumber(text, days) || days < 1) {
                error = "--days needs a whole number of days from 1, got '" + text + "'";
                return std::nullopt;
            }
            options.days = days;
        } else if (arg == "--realtime") {
            options.realTime = true;
        } else if (arg == "--screen") {
            if (!value(text)) return std::nullopt;
            if (!ParseResolution(text, options.screenWidth, options.screenHeight)) {
                error = "--screen needs WIDTHxHEIGHT, got '" + text + "'";
                return std::nullopt;
            }
        } else if (arg == "--services") {
            if (!value(text)) return std::nullopt;
            if (text.empty() || text.find(':') == std::string::npos) {
                error = "--services needs HOST:PORT, got '" + text + "'";
                return std::nullopt;
            }
            options.servicesAddress = text;
        } else if (arg == "--script") {
            // Written straight into the options: on failure the whole object is discarded, so
            // nothing of it is left behind.
            if (!value(options.script)) return std::nullopt;
            if (options.script.empty()) {
                error = "--script needs a script address";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            if (!value(options.scene)) return std::nullopt;
            if (options.scene.empty()) {
                error = "--scene needs a scene address";
                return std::nullopt;
            }
        } else if (arg == "--seed") {
            if (!value(text)) return std::nullopt;
            // The range in the message comes from the type of seed, an unsigned 32-bit number:
            // "-1" and "4294967296" both fail in ParseNumber, so no separate range check is
            // needed.
            if (!ParseNumber(text, options.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, got '" + text + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + arg + "'";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace app
