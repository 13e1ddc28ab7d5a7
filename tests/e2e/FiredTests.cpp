#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::LogLine;
using e2e::Starting;

long FrameOf(const std::vector<LogLine>& lines, const std::string& what) {
    const std::vector<LogLine> found = Starting(lines, what);
    return found.empty() ? -1 : found.front().frame;
}

// A crew with one day to meet its quota and the clock at 23:30: the day runs out, the fired banner
// shows, the ship sets off 5 s after it, flies over, burns the player to death from 3 s after it
// stops, and leaves; the next run of the saved game is fired still.
TEST(GameProgramFired, WhenTheDaysRunOutTheShipComesAndBurnsTheCrew) {
    harness::TempDirectory folder("e2e-fired");
    e2e::StagedAssets assets(folder.Path() / "assets");
    assets.SetNumbers("data/MissionSystemData", "deadline", "1");
    assets.SetNumbers("data/WeatherSystemData", "timeInitial", "23.5");
    const std::string args = "--script scripts/PressPlay --assets " + assets.Root().string() +
                             " --data-dir " + (folder.Path() / "data").string();

    const e2e::RunResult run = e2e::RunGame(args + " --seconds 60");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    const std::vector<LogLine> lines = e2e::ReportLines(run.output);
    ASSERT_EQ(Starting(lines, "day 1: quota ").size(), 1u) << run.output;
    EXPECT_NE(Starting(lines, "day 1: quota ")[0].what.find("days left 1"), std::string::npos) << run.output;

    const long banner = FrameOf(lines, "banner: fired");
    ASSERT_GT(banner, 0) << run.output;
    EXPECT_EQ(FrameOf(lines, "day changed (1)"), banner);
    EXPECT_EQ(FrameOf(lines, "sound: MissionFired_0"), banner);
    for (const LogLine& day : Starting(lines, "banner: day"))
        EXPECT_LT(day.frame, banner) << "no day follows";

    const long appears = FrameOf(lines, "fired: the ship appears");
    const long fires = FrameOf(lines, "fired: the beam fires");
    const long dies = FrameOf(lines, "player dies");
    const long beamGoes = FrameOf(lines, "fired: the beam goes");
    const long gone = FrameOf(lines, "fired: the ship is gone");
    // The banner's 0.8 s, then the ship's 5 s start delay.
    EXPECT_NEAR(static_cast<double>(appears - banner), 0.8 * 60 + 5 * 60, 2.0) << run.output;
    ASSERT_GT(fires, appears) << run.output;
    EXPECT_GT(FrameOf(lines, "sound: ShipIntro"), appears);
    EXPECT_LT(FrameOf(lines, "sound: ShipIntro"), fires);
    EXPECT_EQ(FrameOf(lines, "sound: ShipBlast"), fires);
    // 1 s of growth then 20 health a second: dead about 6 s after the beam fired.
    ASSERT_GT(dies, fires) << run.output;
    EXPECT_NEAR(static_cast<double>(dies - fires), 6.0 * 60, 10.0);
    EXPECT_EQ(FrameOf(lines, "health 0/100"), dies);
    EXPECT_NEAR(static_cast<double>(beamGoes - dies), 3.0 * 60, 2.0);
    EXPECT_GT(gone, beamGoes) << run.output;
    EXPECT_EQ(Starting(lines, "fired: ").size(), 4u) << run.output;

    // The saved game is the fired one with its player dead: continued, no day starts, and the
    // fired banner waits for a revival (the death choice is what leads on from there).
    const e2e::RunResult again = e2e::RunGame(args + " --seconds 3");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::vector<LogLine> next = e2e::ReportLines(again.output);
    ASSERT_EQ(Starting(next, "day 1: quota ").size(), 1u) << again.output;
    EXPECT_GE(FrameOf(next, "hud bars health 0%"), 0) << again.output;
    EXPECT_TRUE(Starting(next, "banner: ").empty()) << again.output;
}

}  // namespace
