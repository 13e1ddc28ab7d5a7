#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "harness/TempDirectory.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line index of the first line at or after `from` that holds `text`; npos when none does.
size_t Find(const std::vector<std::string>& lines, const std::string& text, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return std::string::npos;
}

struct Hit {
    long frame = 0;
    std::string attacker;
    float amount = 0.0f;
    float health = 0.0f;
};

// The monster script: the player walks into the hall and stands. The warden walks its route
// until it sees the player, guards it, attacks it until it is dead (each hit one strike of its
// hurt box, by the warden, for what its attacks deal, and the health told is what is left), then
// walks on; each door a monster opens shuts three seconds later.
TEST(GameProgramMonsters, TheWardenNoticesGuardsAndAttacksThePlayerAndDoorsItOpensShutThreeSecondsLater) {
    harness::TempDirectory data("e2e-monsters");
    const e2e::RunResult run =
        e2e::RunGame("--script scripts/MonsterChase --seconds 45 --data-dir " + data.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    const std::vector<std::string> lines = SplitLines(run.output);

    const size_t entered = Find(lines, "player at (0.0, 0.1, 61.0)");
    const size_t guards = Find(lines, "[AIAgent] 'Warden' Wander -> Guard");
    const size_t attacks = Find(lines, "[AIAgent] 'Warden' Guard -> Attack", guards);
    const size_t dead = Find(lines, "health 0/100", attacks);
    const size_t forgets = Find(lines, "[AIAgent] 'Warden' Attack -> Wander", dead);
    ASSERT_NE(entered, std::string::npos) << run.output;
    EXPECT_LT(entered, guards) << "nothing is noticed before the player comes in";
    ASSERT_NE(attacks, std::string::npos) << run.output;
    ASSERT_NE(forgets, std::string::npos) << run.output;

    // On its route: the hall's loop, from its first point towards its second along z = 61.
    const std::regex at(R"(monster 'Warden' at \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
    std::vector<float> xs;
    for (size_t i = 0; i < guards; ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, at)) continue;
        EXPECT_NEAR(std::stof(m[3].str()), 61.0f, 0.5f) << lines[i];
        xs.push_back(std::stof(m[1].str()));
    }
    ASSERT_GE(xs.size(), 2u) << run.output;
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GT(xs[i], xs[i - 1]);

    const std::regex hitLine(
        R"(\[frame ([0-9]+)\] hit: 'Player' by '([A-Za-z]+)' for ([0-9.]+), health ([0-9.]+)/100.0)");
    std::vector<Hit> hits;
    for (size_t i = attacks; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, hitLine)) continue;
        hits.push_back({std::stol(m[1].str()), m[2].str(), std::stof(m[3].str()), std::stof(m[4].str())});
    }
    ASSERT_GE(hits.size(), 3u) << run.output;
    float health = 100.0f;
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE("hit at frame " + std::to_string(hits[i].frame));
        EXPECT_EQ(hits[i].attacker, "Warden");
        // Its swipe deals 8 to 12, its slam 14 to 20.
        EXPECT_GE(hits[i].amount, 8.0f);
        EXPECT_LE(hits[i].amount, 20.0f);
        EXPECT_NEAR(hits[i].health, std::max(0.0f, health - hits[i].amount), 0.15f);
        health = hits[i].health;
        // One hit per strike: the next comes after the strike's clip and the pause after it.
        if (i > 0) EXPECT_GE(hits[i].frame - hits[i - 1].frame, 60);
    }
    EXPECT_EQ(health, 0.0f);

    // Every door a monster opened swings open as it does and shuts 180 frames later.
    const std::regex opens(R"(\[frame ([0-9]+)\] door '([A-Za-z]+)' opens)");
    int opened = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, opens)) continue;
        if (lines[i + 1].find("[AIInteractions] 'Stalker' opened '" + m[2].str() + "'") ==
                std::string::npos &&
            lines[i + 1].find("[AIInteractions] 'Warden' opened '" + m[2].str() + "'") == std::string::npos)
            continue;
        ++opened;
        const long frame = std::stol(m[1].str());
        const std::string closes =
            "[frame " + std::to_string(frame + 180) + "] door '" + m[2].str() + "' closes";
        if (frame + 180 < 45 * 60) EXPECT_NE(Find(lines, closes, i), std::string::npos) << lines[i];
    }
    EXPECT_GE(opened, 2) << run.output;
}

}  // namespace
