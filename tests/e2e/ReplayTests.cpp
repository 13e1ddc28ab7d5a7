#include <gtest/gtest.h>

#include <string>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

using e2e::ErrorStream;
using e2e::RunGame;
using e2e::RunResult;

struct Replay {
    RunResult run;
    std::string store;  // the key-value store as the run left it: settings, consent, the saved game
};

// One day of play from a new game, on a data directory of its own, so nothing carries over.
Replay PlayADay(uint32_t seed) {
    harness::TempDirectory data("e2e-replay");
    Replay replay;
    replay.run = RunGame("--script scripts/ScanWalk --days 1 --seconds 3600 --seed " + std::to_string(seed) +
                             " --data-dir " + data.Path().string(),
                         ErrorStream::Dropped);
    replay.store = data.Read(std::string("preferences.json"));
    return replay;
}

// A seed and a script fix the whole run: the loot layout, the monsters' walks, the day and the save.
TEST(GameProgramReplay, OneSeedAndScriptGiveTheSameLogAndSave) {
    const Replay first = PlayADay(11);
    const Replay second = PlayADay(11);
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output;
    ASSERT_NE(first.run.output.find("saved: day 2"), std::string::npos) << first.run.output;
    EXPECT_EQ(first.run.output, second.run.output);
    EXPECT_FALSE(first.store.empty());
    EXPECT_EQ(first.store, second.store);

    const Replay other = PlayADay(12);
    ASSERT_EQ(other.run.exitCode, 0) << other.run.output;
    EXPECT_NE(first.run.output, other.run.output) << "another seed draws another loot layout";
}

}  // namespace
