#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::LogLine;
using e2e::Starting;

struct Point {
    float x = 0, y = 0, z = 0;
};

float Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// "sound: CLIP at (x, y, z) ..." lines.
struct Sound {
    long frame = 0;
    std::string clip;
    Point at;
};

// A stat line, "oxygen 92/100".
struct Stat {
    long frame = 0;
    int value = 0;
};

// One round of the ship (scripts/ShipDay) on a new game, played once for all the tests here. The
// crew brought a radio back yesterday, left in the market zone, so that there is money to spend;
// the flashlight weighs 50 here, so that its sprint shows the load's share of the stamina use.
class GameProgramShip : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<harness::TempDirectory>("e2e-ship");
        e2e::StagedAssets assets(folder->Path() / "assets");
        assets.AddToScene(
            "scenes/Game",
            R"({"name": "Radio", "template": "templates/items/OldRadio", "position": [3.0, 0.1, 2.8]})");
        assets.Replace("data/InventoryServiceData", R"("weight": 1.0,)", R"("weight": 50.0,)");
        run = e2e::RunGame("--script scripts/ShipDay --seconds 90 --assets " + assets.Root().string() +
                           " --data-dir " + (folder->Path() / "data").string());
        lines = e2e::ReportLines(run.output);
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    }

    static std::vector<Sound> Sounds(const std::string& clip) {
        std::vector<Sound> sounds;
        const std::regex pattern(R"(^sound: (\S+) at \(([^,]+), ([^,]+), ([^)]+)\))");
        std::smatch m;
        for (const LogLine& line : lines)
            if (std::regex_search(line.what, m, pattern) && m[1].str() == clip)
                sounds.push_back(
                    {line.frame, m[1].str(), {std::stof(m[2]), std::stof(m[3]), std::stof(m[4])}});
        return sounds;
    }

    // The shown values of a stat ("oxygen", "stamina", "energy") between two frames.
    static std::vector<Stat> Stats(const std::string& name, long from = 0, long to = 1L << 30) {
        std::vector<Stat> stats;
        const std::regex pattern("^" + name + " ([0-9]+)/[0-9]+$");
        std::smatch m;
        for (const LogLine& line : lines)
            if (line.frame >= from && line.frame <= to && std::regex_match(line.what, m, pattern))
                stats.push_back({line.frame, std::stoi(m[1].str())});
        return stats;
    }

    // Units a second from the first to the last of a run of stat lines that all move one way.
    static double Rate(const std::vector<Stat>& run) {
        return 60.0 * std::abs(run.back().value - run.front().value) /
               static_cast<double>(run.back().frame - run.front().frame);
    }

    // The longest stretch of lines stepping by one in `direction` (+1 or -1).
    static std::vector<Stat> Stretch(const std::vector<Stat>& stats, int direction) {
        std::vector<Stat> best, current;
        for (const Stat& stat : stats) {
            if (current.empty() || stat.value != current.back().value + direction) current.clear();
            current.push_back(stat);
            if (current.size() > best.size()) best = current;
        }
        return best;
    }

    static long FrameOf(const std::string& what, size_t nth = 0) {
        const std::vector<LogLine> found = Starting(lines, what);
        return nth < found.size() ? found[nth].frame : -1;
    }

    static std::unique_ptr<harness::TempDirectory> folder;
    static e2e::RunResult run;
    static std::vector<LogLine> lines;
};

std::unique_ptr<harness::TempDirectory> GameProgramShip::folder;
e2e::RunResult GameProgramShip::run;
std::vector<LogLine> GameProgramShip::lines;

// The sale pays 50; the flashlight costs 15 of it, lands on the floor below the terminal's spawn
// point and the game saves; the oxygen upgrade (60) is refused with the alert, and a second press
// while the alert shows only sounds it again.
TEST_F(GameProgramShip, AFlashlightIsBoughtAndAnUpgradeItCannotPayForIsRefused) {
    const long sold = FrameOf("wallet 50");
    const long bought = FrameOf("terminal: bought flashlight");
    ASSERT_GT(sold, 0) << run.output;
    ASSERT_GT(bought, sold) << run.output;
    EXPECT_GT(FrameOf("terminal: main screen"), sold);
    EXPECT_EQ(FrameOf("wallet 35"), bought);
    const std::vector<LogLine> saves = Starting(lines, "saved: day 1,");
    ASSERT_GE(saves.size(), 2u) << run.output;
    EXPECT_EQ(saves[1].frame, bought);
    EXPECT_NE(saves[1].what.find(", wallet 35,"), std::string::npos) << saves[1].what;

    const std::regex landed(R"(^item 'Flashlight\(Clone\)' at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\)$)");
    std::smatch m;
    int flashlights = 0;
    for (const LogLine& line : lines)
        if (std::regex_match(line.what, m, landed)) {
            ++flashlights;
            EXPECT_EQ(line.frame, bought);
            // The spawn point is 1 m up at (-3.7, 1, 2.7), beside the terminal.
            EXPECT_LT(Distance({std::stof(m[1]), std::stof(m[2]), std::stof(m[3])}, {-3.7f, 0.0f, 2.7f}),
                      0.15f)
                << line.what;
        }
    EXPECT_EQ(flashlights, 1) << run.output;

    const long upgrades = FrameOf("terminal: upgrades");
    ASSERT_GT(upgrades, bought);
    ASSERT_EQ(Starting(lines, "terminal: alert").size(), 1u) << run.output;
    EXPECT_GT(FrameOf("terminal: alert"), upgrades);
    EXPECT_EQ(Sounds("TerminalAlert_0").size(), 2u);
    EXPECT_TRUE(Starting(lines, "terminal: upgraded").empty()) << run.output;
    EXPECT_EQ(Starting(lines, "wallet ").size(), 4u) << "0, the sale, the flashlight and its sale";
}

// Closed by the button, opened by the other, closed again: the doors then open by themselves
// when the energy runs out, 10 s later at 10 a second.
TEST_F(GameProgramShip, TheStationDoorsFollowTheirButtonsAndOpenWhenTheEnergyIsGone) {
    const std::vector<LogLine> closes = Starting(lines, "station doors close");
    const std::vector<LogLine> opens = Starting(lines, "station doors open");
    ASSERT_EQ(closes.size(), 2u) << run.output;
    ASSERT_EQ(opens.size(), 3u) << run.output;  // the first is the state at the start
    EXPECT_LT(closes[0].frame, opens[1].frame);
    EXPECT_LT(opens[1].frame, closes[1].frame);
    EXPECT_NEAR(static_cast<double>(opens[2].frame - closes[1].frame), 600.0, 2.0);
    EXPECT_EQ(FrameOf("station energy 0%"), opens[2].frame);
    for (const char* clip : {"StationDoorClose_0", "StationDoorOpen_0"}) {
        SCOPED_TRACE(clip);
        const std::vector<Sound> sounds = Sounds(clip);
        ASSERT_EQ(sounds.size(), 2u);
        for (const Sound& sound : sounds) EXPECT_LT(Distance(sound.at, {0.0f, 2.0f, 4.0f}), 0.01f);
    }
}

// Outside the ship the tank empties at 0.8 a second; at the oxygen charger it fills at 30 a second.
TEST_F(GameProgramShip, OxygenFallsOutsideAndTheChargerRefillsItAtItsRate) {
    const std::vector<Sound> charge = Sounds("OxygenCharge_0");
    ASSERT_EQ(charge.size(), 1u) << run.output;
    const std::vector<Stat> falling = Stretch(Stats("oxygen", 0, charge[0].frame - 1), -1);
    ASSERT_GE(falling.size(), 5u) << run.output;
    EXPECT_NEAR(Rate(falling), 0.8, 0.05);
    const std::vector<Stat> filling = Stretch(Stats("oxygen", charge[0].frame), +1);
    ASSERT_GE(filling.size(), 5u) << run.output;
    EXPECT_EQ(filling.back().value, 100);
    EXPECT_NEAR(Rate(filling), 30.0, 2.0);
}

// Sprinting with the 50-weight flashlight uses 10 + 10 x 50/100 = 15 stamina a second; resting
// brings back 20 a second.
TEST_F(GameProgramShip, SprintingWithAHalfLoadCostsFifteenStaminaASecond) {
    const long taken = FrameOf("player takes item_flashlight");
    ASSERT_GT(taken, 0) << run.output;
    ASSERT_NE(run.output.find("weight 50 kg"), std::string::npos) << run.output;
    const std::vector<Stat> stamina = Stats("stamina", taken);
    const std::vector<Stat> sprint = Stretch(stamina, -1);
    ASSERT_GE(sprint.size(), 8u) << run.output;
    EXPECT_NEAR(Rate(sprint), 15.0, 1.0);
    const std::vector<Stat> rest = Stretch(stamina, +1);
    ASSERT_GE(rest.size(), 8u) << run.output;
    EXPECT_GE(rest.front().frame, sprint.back().frame);
    EXPECT_EQ(rest.back().value, 100);
    EXPECT_NEAR(Rate(rest), 20.0, 1.5);
}

// Switched on, the flashlight loses 2 energy a second, switches itself off at 0 (silently), and
// the energy charger fills it at 50 a second.
TEST_F(GameProgramShip, TheFlashlightRunsDownSwitchesOffAndChargesAtTheCharger) {
    const long on = FrameOf("flashlight 'Flashlight(Clone)' on");
    const long off = FrameOf("flashlight 'Flashlight(Clone)' off");
    ASSERT_GT(on, 0) << run.output;
    ASSERT_GT(off, on) << run.output;
    EXPECT_EQ(Starting(lines, "flashlight ").size(), 2u) << run.output;
    const std::vector<Stat> draining = Stretch(Stats("energy", on, off), -1);
    ASSERT_GE(draining.size(), 50u) << run.output;
    EXPECT_EQ(draining.back().value, 0);
    EXPECT_EQ(draining.back().frame, off);
    EXPECT_NEAR(Rate(draining), 2.0, 0.05);
    EXPECT_NEAR(static_cast<double>(off - on), 50.0 * 60.0, 2.0);

    const std::vector<Sound> charge = Sounds("EnergyCharge_0");
    ASSERT_EQ(charge.size(), 1u) << run.output;
    const std::vector<Stat> charging = Stretch(Stats("energy", charge[0].frame), +1);
    ASSERT_GE(charging.size(), 50u) << run.output;
    EXPECT_EQ(charging.back().value, 100);
    EXPECT_NEAR(Rate(charging), 50.0, 2.0);
    EXPECT_EQ(Sounds("FlashlightToggle_0").size(), 1u)
        << "switched on once; the switch-off at empty is silent";
}

// The audio record holds each reaction where it happened: the pick-up twice at the flashlight on
// the floor, the drop once from the hands over the market zone, the charges by the chargers and
// both sales at the market.
TEST_F(GameProgramShip, TheAudioRecordHoldsEachPickUpDropChargeAndSaleAtItsPlace) {
    const std::vector<Sound> grabs = Sounds("GrabItem_0");
    ASSERT_EQ(grabs.size(), 2u) << run.output;
    EXPECT_EQ(grabs[0].frame, grabs[1].frame);
    EXPECT_EQ(grabs[0].frame, FrameOf("player takes item_flashlight"));
    for (const Sound& grab : grabs) EXPECT_LT(Distance(grab.at, {-3.7f, 0.0f, 2.7f}), 0.15f);

    const std::vector<Sound> drops = Sounds("DropItem_0");
    ASSERT_EQ(drops.size(), 1u) << run.output;
    EXPECT_EQ(drops[0].frame, FrameOf("player lets go of item_flashlight"));
    EXPECT_GT(drops[0].at.x, 2.5f);  // over the market zone (2.5..5.5, 0.5..3.5)
    EXPECT_LT(drops[0].at.x, 5.5f);
    EXPECT_GT(drops[0].at.z, 0.5f);
    EXPECT_LT(drops[0].at.z, 3.5f);

    const std::vector<Sound> oxygen = Sounds("OxygenCharge_0");
    const std::vector<Sound> energy = Sounds("EnergyCharge_0");
    ASSERT_EQ(oxygen.size(), 1u);
    ASSERT_EQ(energy.size(), 1u);
    EXPECT_LT(Distance(oxygen[0].at, {-5.5f, oxygen[0].at.y, -1.0f}), 1.5f);  // the player by the charger
    EXPECT_LT(Distance(energy[0].at, {-5.5f, energy[0].at.y, 1.0f}), 1.5f);   // the flashlight in the hands

    const std::vector<Sound> sales = Sounds("SellItems_0");
    ASSERT_EQ(sales.size(), 2u) << run.output;
    for (const Sound& sale : sales) EXPECT_LT(Distance(sale.at, {4.0f, 0.6f, 2.0f}), 0.01f);
    EXPECT_EQ(sales[1].frame, FrameOf("wallet 45"));
}

}  // namespace
