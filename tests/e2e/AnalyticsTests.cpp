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

}  // namespace
