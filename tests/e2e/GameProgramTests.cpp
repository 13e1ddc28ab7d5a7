/*
 * Runs the built game as a separate process with different command lines and judges it from
 * outside, by its exit code and the text it prints. The tests expect 0 for a finished run, 2 for
 * rejected arguments and 1 for a start-up that fails. Runs that get past argument parsing are
 * given a temporary data folder, so saved state doesn't leak from one test into another. The small
 * helpers pull numbers, the last line or an ordered series of messages out of the captured output,
 * and most checks print that output when they fail.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::RunGame;
using e2e::RunResult;

// Returns a path only: the folder is cleared but not created, so the program has to make it. The
// process id keeps test processes running at the same time apart; within one process, two calls
// with the same name give the same path, and the second call wipes what the first left.
std::filesystem::path TempDataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("salvage-crew-e2e-" + name + "-" + std::to_string(::getpid()));
    // A folder that isn't there is no error here, so the first call for a name works like later
    // ones.
    std::filesystem::remove_all(dir);
    return dir;
}

// Collects the number after each "loading " anywhere in the output, in printed order: "loading
// 0.000" gives 0. Text without such a number gives an empty vector, so callers check the size
// before they use front().
std::vector<float> LoadingValues(const std::string& output) {
    std::vector<float> values;
    const std::regex line(R"(loading ([0-9.]+))");
    // The iterator keeps a pointer to the regex and iterators into the output, so both must
    // outlive the loop. A default-constructed iterator marks the end.
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
        values.push_back(std::stof((*it)[1].str()));
    return values;
}

TEST(GameProgram, StartsFromTheBootstrapAndEndsWithTheMenuActive) {
    const auto dataDir = TempDataDir("menu");
    const RunResult run = RunGame("--frames 60 --data-dir " + dataDir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<float> bar = LoadingValues(run.output);
    // Stops the test here when too few values were printed, since front() on an empty vector is
    // undefined.
    ASSERT_GE(bar.size(), 3u) << run.output;
    EXPECT_EQ(bar.front(), 0.0f);
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]) << run.output;
    // The bar has two stretches, below and above 0.8, and each must show at least one value.
    // Exactly 0.8 counts for neither, nor does the starting 0: values 0, 0.4, 0.8, 1 pass through
    // 0.4 and 1, while 0, 0.8, 1 would fail the loading half.
    bool loadingPhase = false, activationPhase = false;
    for (float v : bar) {
        loadingPhase |= v > 0.0f && v < 0.8f;
        activationPhase |= v > 0.8f && v <= 1.0f;
    }
    EXPECT_TRUE(loadingPhase) << run.output;
    EXPECT_TRUE(activationPhase) << run.output;

    EXPECT_NE(run.output.find("active scene: Bootstrap"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("active scene: Menu"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("summary: 60 frames"), std::string::npos) << run.output;
    // Without the colon this is different text from the check two lines up, so one printed line
    // can't satisfy both.
    EXPECT_NE(run.output.find("active scene Menu"), std::string::npos) << run.output;
    // The helper left no folder behind, so finding one shows that the program created it.
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    std::filesystem::remove_all(dataDir);
}

// One command line that must be refused, and a piece of the message that must explain why.
struct BadArguments {
    const char* args;
    const char* message;
};

TEST(GameProgram, RejectsBadArgumentsWithUsage) {
    // The number cases sit at the edges of what a parser might let through: 1e999 is too large for
    // a double, and 4294967296 is 2^32, the first value that no longer fits in 32 bits.
    const std::vector<BadArguments> cases = {
        {"--frames", "--frames needs a value"},
        {"--frames ten", "--frames needs a whole number"},
        {"--seconds -1", "--seconds needs a number"},
        {"--screen 100", "--screen needs WIDTHxHEIGHT"},
        {"--bogus", "unknown argument '--bogus'"},
        {"--script", "--script needs a value"},
        {"--scene", "--scene needs a value"},
        // A duration that never ends would run forever; nor is NaN a duration.
        {"--seconds inf", "--seconds needs a number"},
        {"--seconds -inf", "--seconds needs a number"},
        {"--seconds nan", "--seconds needs a number"},
        {"--seconds 1e999", "--seconds needs a number"},
        {"--services nowhere", "--services needs HOST:PORT"},
        {"--days 0", "--days needs a whole number of days"},
        {"--days two", "--days needs a whole number of days"},
        // A seed wraps nowhere: one outside 32 bits would replay some other run.
        {"--seed -1", "--seed needs a whole number"},
        {"--seed 4294967296", "--seed needs a whole number"},
        {"--seed 0x10", "--seed needs a whole number"},
    };
    for (const auto& c : cases) {
        // Standard error is merged into the output by default, so the message and usage are found
        // whichever stream they go to.
        const RunResult run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find("usage:"), std::string::npos) << c.args;
    }
}

TEST(GameProgram, SecondsOfGameTimeEndOnTheExactFrame) {
    // Half an hour at 60 frames a second is 108,000 frames, not one more or fewer.
    harness::TempDirectory data("e2e-seconds");
    // 1800 s times 60 frames is 108,000. A run this long would show up a clock whose rounding
    // error builds up with each step, which a short run could hide.
    const RunResult run = RunGame("--seconds 1800 --data-dir " + data.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("summary: 108000 frames, 1800.00 s of game time"), std::string::npos)
        << run.output;
}

// Takes a copy because it strips the trailing newlines first; otherwise "a\nb\n" would give an
// empty line instead of "b". Empty output gives an empty string.
std::string LastLine(std::string output) {
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output.substr(output.rfind('\n') + 1);  // npos + 1 is 0: the only line
}

struct BrokenMenu {
    const char* name;
    // Gets the path of Menu.json in the test's own copy of the assets, never the source file.
    std::function<void(const std::filesystem::path& menu)> breakIt;
    const char* reason;
};

TEST(GameProgram, AMenuThatCannotLoadEndsTheRunWithTheReasonLast) {
    namespace fs = std::filesystem;
    // Each case fails at a different stage: text that doesn't parse, JSON that parses but names a
    // component nobody knows, and a file refused for its size. The last keeps its valid beginning
    // and is padded with zeros to 33 MiB, so the reason must speak of the limit and not of bad
    // JSON.
    const std::vector<BrokenMenu> cases = {
        {"syntax error",
         [](const fs::path& menu) { std::ofstream(menu) << R"({"name": "Menu", "objects": [)"; }, "bad JSON"},
        {"unknown component",
         [](const fs::path& menu) {
             std::ofstream(menu)
                 << R"({"name": "Menu", "objects": [{"name": "X", "components": [{"type": "Ghost"}]}]})";
         },
         "unknown component type 'Ghost'"},
        // Sparse: past the size limit without writing the bytes.
        {"oversized file", [](const fs::path& menu) { fs::resize_file(menu, 33u * 1024u * 1024u); },
         "more than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDirectory folder("e2e-broken-menu");
        const fs::path assets = folder / "assets";
        // A fresh copy for each case, so the damage done by one doesn't reach the next. The target
        // doesn't exist yet, so the contents land directly in it and scenes/Menu.json is found
        // below.
        fs::copy(ASSETS_SOURCE_DIR, assets, fs::copy_options::recursive);
        c.breakIt(assets / "scenes" / "Menu.json");

        const RunResult run =
            RunGame("--frames 120 --assets " + assets.string() + " --data-dir " + (folder / "data").string());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string last = LastLine(run.output);
        // rfind from position 0 can only match at the very start, so this tests a prefix. The
        // reason is looked for separately in the same line, because its exact wording around the
        // key phrase is left open.
        EXPECT_EQ(last.rfind("start-up failed: scene 'scenes/Menu' could not be loaded: ", 0), 0u)
            << run.output;
        EXPECT_NE(last.find(c.reason), std::string::npos) << run.output;
        // A run that reaches its frame count prints a summary, so its absence shows that the run
        // stopped early.
        EXPECT_EQ(run.output.find("summary:"), std::string::npos) << run.output;
    }
}

TEST(GameProgram, AMissingAssetsFolderFailsStartUpClearly) {
    const auto dataDir = TempDataDir("noassets");
    const RunResult run = RunGame("--frames 5 --assets /nonexistent/assets --data-dir " + dataDir.string());
    // The arguments themselves are well formed, hence 1 and not the 2 of a usage error.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("start-up failed"), std::string::npos) << run.output;
    std::filesystem::remove_all(dataDir);
}

// Positions of `needles` in `text`, in order; npos for one that is missing or out of order.
std::vector<size_t> InOrder(const std::string& text, const std::vector<std::string>& needles) {
    std::vector<size_t> found;
    size_t from = 0;
    for (const auto& needle : needles) {
        // The search resumes after the previous match, so a needle listed twice needs two separate
        // occurrences. A missing one leaves the start where it was and the rest are still
        // searched: "b", "a", "c" in "a b c" give 2, npos, 4.
        const size_t at = text.find(needle, from);
        found.push_back(at);
        if (at != std::string::npos) from = at + needle.size();
    }
    return found;
}

TEST(GameProgram, PlaysAnInputScriptIntoItsDevices) {
    const auto dataDir = TempDataDir("script");
    const RunResult run = RunGame("--seconds 6 --script scripts/Walk --data-dir " + dataDir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Ending with the summary shows that the script ran out before the run did.
    const std::vector<std::string> steps = {
        "[input] Playing scripts/Walk: 12 steps",
        "[input] 1.000 s: press <Keyboard>/w",
        "[input] 1.500 s: touch 0 began at (1700.0, 500.0)",
        "[input] 1.800 s: touch 0 ended",
        "[input] 3.200 s: press <Keyboard>/space",
        "[input] 4.600 s: stick <Gamepad>/leftStick to (0.000, 0.000)",
        "[input] Script finished after 12 steps",
        "summary: ",
    };
    for (size_t at : InOrder(run.output, steps)) EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    std::filesystem::remove_all(dataDir);
}

// A tap on the menu's Play button loads the single-player game, as a player starts it: the
// loading bar, then the game scene with its scope built.
TEST(GameProgram, ATapOnPlayLoadsTheGame) {
    const auto dataDir = TempDataDir("play");
    const RunResult run = RunGame("--seconds 3 --script scripts/PressPlay --data-dir " + dataDir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The order matters for "loading 0.000": it must follow the tap, so the bar shown while the
    // menu itself was loading doesn't count.
    const std::vector<std::string> lines = {
        "active scene: Menu",
        "scene scope: MainMenuLifetimeScope built",
        "[input] 1.100 s: touch 0 ended",
        "loading 0.000",
        "active scene: Game",
        "scene scope: GameplayLifetimeScope built",
        "active scene Game",
    };
    for (size_t at : InOrder(run.output, lines)) EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    std::filesystem::remove_all(dataDir);
}

// Keys and a drag from a script drive the player's body in the game scene: it walks forward
// from where it spawned, turns with the drag and leaves the ground with the jump.
TEST(GameProgram, AScriptWalksThePlayerInTheGame) {
    const auto dataDir = TempDataDir("walk");
    const RunResult run = RunGame("--seconds 8 --script scripts/PlayAndWalk --data-dir " + dataDir.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    struct Place {
        float x, y, z;
    };
    std::vector<Place> places;
    // The leading bracket ties the match to a line with a frame prefix, and the coordinates may be
    // negative.
    const std::regex line(R"(\] player at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), line);
         it != std::sregex_iterator(); ++it)
        places.push_back({std::stof((*it)[1].str()), std::stof((*it)[2].str()), std::stof((*it)[3].str())});
    ASSERT_GE(places.size(), 3u) << run.output;
    const Place& start = places.front();
    const Place& end = places.back();
    EXPECT_GT(end.z - start.z, 5.0f) << "walked forward\n" << run.output;
    EXPECT_GT(end.x - start.x, 1.0f) << "turned right with the drag\n" << run.output;
    // Starts from the spawn height, so the difference checked below is zero, not negative, if the
    // player never rises.
    float highest = start.y;
    for (const Place& p : places) highest = std::max(highest, p.y);
    EXPECT_GT(highest - start.y, 0.5f) << "jumped\n" << run.output;
    // The HUD shows full bars and an empty strip, then the sprint's cost and the rest's refill.
    const std::vector<std::string> hud = {"hud bars health 100% oxygen 100% stamina 100%\n",
                                          "hud slots 1:- 2:- 3:- 4:- 5:- 6:-, weight 0 kg\n", "stamina 95%\n",
                                          "stamina 100%\n"};
    // The final "stamina 100%" is searched for after "stamina 95%", so the full bar of the first
    // line can't stand in for the refill.
    for (size_t at : InOrder(run.output, hud)) EXPECT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    std::filesystem::remove_all(dataDir);
}

TEST(GameProgram, ABadInputScriptStopsStartUpNamingTheProblem) {
    const auto dataDir = TempDataDir("badscript");
    // The second address climbs out of the assets folder; only the start of its message is fixed.
    const struct {
        const char* address;
        const char* message;
    } cases[] = {
        {"scripts/Missing", "start-up failed: scripts/Missing.json: no asset at this address"},
        {"../scripts/Walk", "start-up failed: "},
    };
    for (const auto& c : cases) {
        const RunResult run =
            RunGame(std::string("--frames 5 --script ") + c.address + " --data-dir " + dataDir.string());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("summary:"), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(dataDir);
}

// What the player does with the things of the game scene through Interact, each from a script:
// the entrance takes the player into the dungeon, where the vault door swings open and shut;
// the station's close button shuts its doors, which open by themselves when their energy is
// gone ten seconds later.
TEST(GameProgram, ScriptsUseTheEntranceADoorAndTheStation) {
    struct Case {
        const char* script;
        // Kept as text because it goes straight into the command line.
        const char* seconds;
        std::vector<std::string> lines;
    };
    // The repeated key presses each need their own occurrence, which ties every effect to the
    // press before it.
    const Case cases[] = {
        {"scripts/InteractDoor",
         "11",
         {"station doors open, energy 100%", "press <Keyboard>/e", "player at (0.0, 0.1, 61.0)",
          "press <Keyboard>/e", "door 'DoorVault' opens", "press <Keyboard>/e", "door 'DoorVault' closes"}},
        {"scripts/StationDoors",
         "16",
         {"press <Keyboard>/e", "station doors close", "station energy 50%", "station energy 0%",
          "station doors open", "station energy 11%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto dataDir = TempDataDir("interact");
        const RunResult run = RunGame(std::string("--seconds ") + c.seconds + " --script " + c.script +
                                      " --data-dir " + dataDir.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (size_t at : InOrder(run.output, c.lines)) EXPECT_NE(at, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        std::filesystem::remove_all(dataDir);
        // Only the station run has the closing and opening lines that are timed below.
        if (std::string(c.script) != "scripts/StationDoors") continue;
        // A full charge lasts ten seconds of game time: 600 frames of 1/60 s.
        std::smatch closed, opened;
        ASSERT_TRUE(
            std::regex_search(run.output, closed, std::regex(R"(\[frame ([0-9]+)\] station doors close)")));
        // The newline right after "open" skips the earlier "station doors open, energy 100%",
        // which would otherwise be the first match and give a frame before the closing. The
        // matches point into run.output, which must stay unchanged until they are read.
        ASSERT_TRUE(
            std::regex_search(run.output, opened, std::regex(R"(\[frame ([0-9]+)\] station doors open\n)")));
        EXPECT_EQ(std::stoi(opened[1].str()) - std::stoi(closed[1].str()), 600);
    }
}

}  // namespace
