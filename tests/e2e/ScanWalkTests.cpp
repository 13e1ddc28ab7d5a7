#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

struct Line {
    long frame = 0;
    std::string what;
    float x = 0, y = 0, z = 0;
    int value = 0;
};

// The run's scan, outline and oxygen lines, in order.
std::vector<Line> Lines(const std::string& output) {
    std::vector<Line> lines;
    const std::regex pattern(
        R"(\[frame ([0-9]+)\] (scan from|scan outlines [^ ]+ at|oxygen) (?:\((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\)|([0-9]+)/100))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        Line line;
        line.frame = std::stol(m[1].str());
        line.what = m[2].str().rfind("scan outlines", 0) == 0 ? "outline" : m[2].str();
        if (m[3].matched) {
            line.x = std::stof(m[3].str());
            line.y = std::stof(m[4].str());
            line.z = std::stof(m[5].str());
        } else {
            line.value = std::stoi(m[6].str());
        }
        lines.push_back(line);
    }
    return lines;
}

// The scan script: a scan aboard finds nothing (the loot is more than 50 m away), the walk out
// costs oxygen a whole number at a time (0.8 a second), two scans out there in one wave outline
// loot within 50 m once each, and back aboard the oxygen stops falling.
TEST(GameProgramScan, ScansOutlineLootWithinReachAndOxygenFallsOnlyOutsideTheShip) {
    harness::TempDirectory data("e2e-scan");
    const e2e::RunResult run =
        e2e::RunGame("--script scripts/ScanWalk --seconds 30 --data-dir " + data.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    const std::vector<Line> lines = Lines(run.output);

    std::vector<Line> scans, outlines, oxygen;
    for (const Line& line : lines)
        (line.what == "scan from" ? scans : line.what == "outline" ? outlines : oxygen).push_back(line);
    ASSERT_EQ(scans.size(), 3u) << run.output;
    ASSERT_FALSE(outlines.empty()) << run.output;
    for (const Line& outline : outlines) {
        EXPECT_GT(outline.frame, scans[1].frame) << "nothing is in reach of the ship";
        EXPECT_LE(outline.frame, scans[1].frame + 120) << "within the first wave";
        const float distance =
            std::hypot(outline.x - scans[1].x, outline.y - scans[1].y, outline.z - scans[1].z);
        EXPECT_LE(distance, 50.0f + 0.1f);
    }
    // The second scan in the wave runs no search of its own: nothing is outlined twice.
    for (size_t i = 0; i < outlines.size(); ++i)
        for (size_t j = i + 1; j < outlines.size(); ++j)
            EXPECT_FALSE(outlines[i].x == outlines[j].x && outlines[i].z == outlines[j].z)
                << "outlined twice at frames " << outlines[i].frame << " and " << outlines[j].frame;

    ASSERT_GE(oxygen.size(), 10u) << run.output;
    for (size_t i = 1; i < oxygen.size(); ++i) {
        EXPECT_EQ(oxygen[i].value, oxygen[i - 1].value - 1);
        // One a second and a quarter (0.8 a second), give or take a frame.
        if (i > 1) EXPECT_NEAR(static_cast<double>(oxygen[i].frame - oxygen[i - 1].frame), 75.0, 1.0);
    }
    EXPECT_LT(oxygen.back().frame, 1500) << "aboard again, the tank no longer empties";
}

}  // namespace
