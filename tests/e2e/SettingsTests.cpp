#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::RunGame;
using e2e::RunResult;

// Frames run and game seconds counted, from the run's summary line.
struct Summary {
    long frames = -1;
    double seconds = -1.0;
};

Summary ReadSummary(const std::string& output) {
    std::smatch match;
    Summary summary;
    if (std::regex_search(output, match,
                          std::regex(R"(summary: ([0-9]+) frames, ([0-9.]+) s of game time)"))) {
        summary.frames = std::stol(match[1].str());
        summary.seconds = std::stod(match[2].str());
    }
    return summary;
}

// A script opens the settings from the HUD, taps the second quality level and drags the
// sensitivity to 0.5; the game clock stands still while the screen is open, and the next run
// starts with both.
TEST(GameProgramSettings, ASecondRunAppliesWhatTheSettingsScreenChose) {
    harness::TempDirectory data("e2e-settings");
    const std::string dataDir = " --data-dir " + data.Path().string();

    const RunResult first = RunGame("--script scripts/OpenSettings --seconds 8" + dataDir);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("[Settings] Unable to load settings: File Was Created"), std::string::npos)
        << first.output;
    EXPECT_NE(first.output.find("settings quality 0, sensitivity 0.25"), std::string::npos) << first.output;
    const size_t open = first.output.find("settings screen open");
    ASSERT_NE(open, std::string::npos) << first.output;
    EXPECT_NE(first.output.find("settings screen closed", open), std::string::npos) << first.output;
    // About two seconds of frames went by with the screen open and the game clock stopped.
    const Summary summary = ReadSummary(first.output);
    ASSERT_GT(summary.frames, 0) << first.output;
    EXPECT_GT(static_cast<double>(summary.frames), summary.seconds * 60.0 + 90.0) << first.output;
    EXPECT_EQ(first.output.find("[error]"), std::string::npos) << first.output;

    const RunResult second = RunGame("--script scripts/PressPlay --seconds 3" + dataDir);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("settings quality 1, sensitivity 0.5\n"), std::string::npos)
        << second.output;
    EXPECT_EQ(second.output.find("Unable to load settings"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("[error]"), std::string::npos) << second.output;
}

}  // namespace
