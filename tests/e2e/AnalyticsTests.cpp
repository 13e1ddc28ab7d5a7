#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::RunGame;
using e2e::RunResult;

// The event lines of an analytics file, each cut to its event name and its string values in
// order ("alert oxygen show"); numbers and the advert's values are left out.
std::vector<std::string> Events(const std::string& file) {
    std::vector<std::string> events;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);) {
        const std::string event = R"({"event":")";
        if (line.rfind(event, 0) != 0) continue;
        std::string summary = line.substr(event.size(), line.find('"', event.size()) - event.size());
        if (summary != "ad_impression") {
            const std::string value = R"("type":"string","value":")";
            for (size_t at = line.find(value); at != std::string::npos; at = line.find(value, at + 1)) {
                const size_t start = at + value.size();
                summary += " " + line.substr(start, line.find('"', start) - start);
            }
        }
        events.push_back(summary);
    }
    return events;
}

// The oxygen offer outside the ship, paid by a rewarded advert: the program's data directory
// ends with the offer shown, the advert's paid impression, then the offer accepted.
TEST(GameProgramAnalytics, APaidOxygenOfferLeavesItsLinesInOrderOfPlay) {
    harness::TempDirectory data("e2e-analytics");
    const RunResult run =
        RunGame("--script scripts/OxygenOffer --seconds 115 --data-dir " + data.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string file = data.Read(std::string("analytics.jsonl"));
    // Collection is switched on by the advert consent before the first event.
    EXPECT_LT(file.find(R"({"collection":true})"), file.find(R"({"event")")) << file;
    EXPECT_EQ(Events(file),
              (std::vector<std::string>{"alert oxygen show", "ad_impression", "alert oxygen accepted"}))
        << file;
}

// A round of the ship (a radio sold, a flashlight bought, the upgrades looked at, the flashlight
// sold): the terminal's and the market's lines come in the order they were played, with the sale's
// count and worth as 64-bit integers.
TEST(GameProgramAnalytics, TheShipsRoundLeavesTheTerminalAndSaleLinesInOrderOfPlay) {
    harness::TempDirectory folder("e2e-analytics-ship");
    e2e::StagedAssets assets(folder.Path() / "assets");
    assets.AddToScene(
        "scenes/Game",
        R"({"name": "Radio", "template": "templates/items/OldRadio", "position": [3.0, 0.1, 2.8]})");
    const RunResult run = RunGame("--script scripts/ShipDay --seconds 90 --assets " + assets.Root().string() +
                                  " --data-dir " + (folder.Path() / "data").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string file = harness::TempDirectory::Read(folder.Path() / "data" / "analytics.jsonl");
    const std::vector<std::string> events = Events(file);
    const std::vector<std::string> expected = {"sell sell",
                                               "terminal main show",
                                               "terminal items show",
                                               "terminal flashlight buy",
                                               "terminal upgrades show",
                                               "sell sell"};
    size_t next = 0;
    for (const std::string& event : events)
        if (next < expected.size() && event == expected[next]) ++next;
    EXPECT_EQ(next, expected.size()) << file;
    EXPECT_NE(
        file.find(
            R"({"event":"sell","params":[{"name":"action","type":"string","value":"sell"},)"
            R"({"name":"count","type":"int64","value":1},{"name":"value_int","type":"int64","value":50}]})"),
        std::string::npos)
        << file;
}

}  // namespace
