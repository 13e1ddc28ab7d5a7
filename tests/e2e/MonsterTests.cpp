#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
// until it sees the player, guards it and attacks it (with the stalker) until it is dead: each
// hit is one strike of a hurt box, for what that monster's attacks deal, and the health told is
// what is left. Then the warden walks on; each door a monster opens shuts three seconds later.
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
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, hitLine)) continue;
        hits.push_back({std::stol(m[1].str()), m[2].str(), std::stof(m[3].str()), std::stof(m[4].str())});
    }
    ASSERT_GE(hits.size(), 3u) << run.output;
    // What each kind's attacks deal: the warden's swipe 8 to 12 and slam 14 to 20, the stalker's
    // spit 5 to 8, claw 6 to 9 and pounce 10 to 14.
    const std::map<std::string, std::pair<float, float>> damage = {{"Warden", {8.0f, 20.0f}},
                                                                   {"Stalker", {5.0f, 14.0f}}};
    std::map<std::string, long> lastHit;
    float health = 100.0f;
    for (const Hit& hit : hits) {
        SCOPED_TRACE("hit at frame " + std::to_string(hit.frame));
        // Either kind, whichever of its monsters (the cistern's warden, the foundry's stalker).
        const auto range = std::find_if(damage.begin(), damage.end(),
                                        [&](const auto& kind) { return hit.attacker.ends_with(kind.first); });
        ASSERT_NE(range, damage.end()) << hit.attacker;
        EXPECT_GE(hit.amount, range->second.first);
        EXPECT_LE(hit.amount, range->second.second);
        EXPECT_NEAR(hit.health, std::max(0.0f, health - hit.amount), 0.15f);
        health = hit.health;
        // One hit per strike: a hurt box is open for at most 0.3 s, and the same monster's next
        // strike comes after its clip and its pause.
        if (lastHit.count(hit.attacker)) EXPECT_GE(hit.frame - lastHit[hit.attacker], 30);
        lastHit[hit.attacker] = hit.frame;
    }
    EXPECT_GT(lastHit.count("Warden"), 0u) << "the warden strikes";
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
