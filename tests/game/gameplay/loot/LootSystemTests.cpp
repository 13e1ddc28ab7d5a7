#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SaleWorld.h"
#include "engine/math/Math.h"
#include "game/core/units/UnitRegisters.h"

namespace {

using gameplay_test::SaleWorld;

TEST(LootSystem, ACirclesAllowanceFollowsItsRingArea) {
    struct Case {
        float inner, outer;
        int32_t allowance;
    };
    SaleWorld w;
    for (const Case& c : {Case{0.0f, 5.0f, 5}, Case{0.0f, 0.5f, 1}, Case{3.0f, 4.0f, 0}, Case{0.0f, 0.74f, 1},
                          Case{2.0f, 5.0f, 4}}) {
        SCOPED_TRACE(std::to_string(c.inner) + " to " + std::to_string(c.outer));
        EXPECT_EQ(w.Loot().GetMaxLootCount(c.inner, c.outer), c.allowance);
    }
}

// The spawner counts a circle full once it holds more than ceil(density x allowance) items,
// so a circle of allowance 5 takes two and a ring too thin for any item still takes one.
TEST(LootSystem, CirclesTakeOnlyAsManyItemsAsTheDensityLets) {
    struct Case {
        float inner, outer;
        int32_t expected;
    };
    for (const Case& c : {Case{0.0f, 5.0f, 2}, Case{3.0f, 4.0f, 1}}) {
        SCOPED_TRACE(std::to_string(c.outer));
        SaleWorld w;
        w.lootData->minSpawnDistance = 0.0f;
        auto zone = w.Zone({{"pipe", 1.0f}});
        w.Circle({0.0f, 0.0f, 0.0f}, c.inner, c.outer);
        w.ZoneMarker({0.0f, 0.0f, 0.0f}, zone, 0.0f, 10.0f);
        w.Tier(1.0f, 1000, 1000, zone);
        w.Players(1);
        w.Check();
        EXPECT_EQ(w.Loot().Circles()[0].ItemsCount(), c.expected);
        EXPECT_EQ(static_cast<int32_t>(w.spawner->spawned.size()), c.expected);
    }
}

// Two players and a tier of 100 to 300: a check spawns only while the world holds at most
// 200 and then fills it up to 600.
TEST(LootSystem, TheBudgetScalesWithThePlayers) {
    struct Case {
        int32_t alreadyThere;  // gems of 200 lying in the world
        int32_t spawnedWorth;
    };
    for (const Case& c : {Case{0, 600}, Case{1, 400}, Case{2, 0}}) {
        SCOPED_TRACE(c.alreadyThere);
        SaleWorld w;
        w.lootData->minSpawnDistance = 0.0f;
        auto zone = w.Zone({{"watch", 1.0f}});
        for (int i = 0; i < 4; ++i) w.Circle({i * 30.0f, 0.0f, 0.0f}, 0.0f, 20.0f);
        w.ZoneMarker({45.0f, 0.0f, 0.0f}, zone, 0.0f, 100.0f);
        w.Tier(1.0f, 100, 300, zone);
        w.Players(2);
        for (int i = 0; i < c.alreadyThere; ++i) w.spawner->Make("gem", {0.0f, 0.0f, -50.0f});
        w.Frame();
        w.Check();
        EXPECT_EQ(static_cast<int32_t>(w.spawner->spawned.size()) * 50, c.spawnedWorth);
    }
}

TEST(LootSystem, EachSpawnKeepsItsDistanceFromTheOneBefore) {
    SaleWorld w;
    w.lootData->minSpawnDistance = 20.0f;
    w.OneCircleLevel("watch", 40.0f, 500, 500);
    w.Check();
    ASSERT_FALSE(w.spawner->spawned.empty());
    engine::Vector3 last{0.0f, 100.0f, 0.0f};
    for (game::UnitView* item : w.spawner->spawned) {
        const engine::Vector3 at = item->GetTransform().GetPosition();
        EXPECT_GE(engine::vec::Distance(at, last), 20.0f);
        EXPECT_LE(std::hypot(at.x, at.z), 40.0f - 0.75f + 1e-3f);
        last = at;
    }
}

// A level whose only circle is full never satisfies the draw: the check gives up instead of
// spinning, and tries again at the next check.
TEST(LootSystem, ACheckThatCannotPlaceAnythingGivesUp) {
    SaleWorld w;
    w.OneCircleLevel("watch", 0.5f, 1000, 1000);
    w.Check();
    EXPECT_EQ(w.spawner->spawned.size(), 1u);  // then too close to itself, and full
}

// Items worth nothing spend no budget: the check ends once the circles are full of them.
TEST(LootSystem, ItemsWorthNothingCannotKeepACheckGoing) {
    SaleWorld w;
    w.lootData->minSpawnDistance = 0.0f;
    auto zone = w.Zone({{"junk", 1.0f}});
    w.Circle({0.0f, 0.0f, 0.0f}, 0.0f, 5.0f);
    w.Circle({20.0f, 0.0f, 0.0f}, 0.0f, 5.0f);
    w.ZoneMarker({10.0f, 0.0f, 0.0f}, zone, 0.0f, 50.0f);
    w.Tier(1.0f, 100, 100, zone);
    w.Players(1);
    w.Check();
    EXPECT_EQ(w.spawner->spawned.size(), 4u);
}

TEST(LootSystem, NothingIsCheckedBeforeTheGameStartsThenEveryCheckRate) {
    SaleWorld w;
    w.lootData->checkRate = 30.0f;
    w.lootData->minSpawnDistance = 0.0f;
    w.OneCircleLevel("watch", 20.0f, 50, 50);
    for (int i = 0; i < 100; ++i) {
        w.Loot().Tick();
        w.Frame();
    }
    EXPECT_TRUE(w.spawner->spawned.empty());
    w.Check();
    ASSERT_EQ(w.spawner->spawned.size(), 1u);
    // Sold: the world is empty again, but the next check waits for its time.
    w.spawner->Destroy(*w.spawner->spawned[0]);
    w.Frame();
    w.Loot().Tick();
    w.Frame();
    EXPECT_EQ(w.spawner->spawned.size(), 1u);
    w.Frame(static_cast<int64_t>(std::ceil(30.0 / w.app.Settings().frameTime)));
    w.Loot().Tick();
    w.Frame();
    EXPECT_EQ(w.spawner->spawned.size(), 2u);
}

// Spawned items are loot until they are gone; bought ones count towards the world's worth but
// are never loot.
TEST(LootSystem, OnlySpawnedItemsThatStillExistAreLoot) {
    SaleWorld w;
    w.lootData->minSpawnDistance = 0.0f;
    w.OneCircleLevel("watch", 20.0f, 80, 80);
    game::UnitView& bought = w.spawner->Make("pipe", {0.0f, 0.0f, -40.0f});
    w.Frame();
    w.Check();
    // 80 - 30 leaves room for one watch.
    ASSERT_EQ(w.spawner->spawned.size(), 1u);
    game::UnitView& spawned = *w.spawner->spawned[0];
    EXPECT_TRUE(w.Loot().IsLoot(spawned));
    EXPECT_FALSE(w.Loot().IsLoot(bought));
    EXPECT_EQ(w.Loot().Circles()[0].ItemsCount(), 1);
    w.spawner->Destroy(spawned);
    w.Frame();
    EXPECT_EQ(w.Loot().Circles()[0].ItemsCount(), 0);
}

// A circle takes the lowest weight any covering zone gives an item; a circle outside every
// zone takes the zone whose ring comes nearest (the later one on a tie); zones sharing their
// data share their circles.
TEST(LootSystem, CirclesCollectTheirWeightsFromTheZones) {
    SaleWorld w;
    auto common = w.Zone({{"pipe", 4.0f}, {"watch", 2.0f}});
    auto rare = w.Zone({{"watch", 1.0f}, {"gem", 3.0f}});
    w.Circle({0.0f, 0.0f, 1.0f}, 0.0f, 1.0f);   // in both zones
    w.Circle({30.0f, 0.0f, 0.0f}, 0.0f, 1.0f);  // 20 past common's ring, 25.4 past rare's
    w.Circle({0.0f, 0.0f, 60.0f}, 0.0f, 1.0f);  // 50 from each ring: the later zone
    w.ZoneMarker({0.0f, 0.0f, 0.0f}, common, 0.0f, 10.0f);
    w.ZoneMarker({0.0f, 0.0f, 5.0f}, rare, 0.0f, 5.0f);
    const auto& circles = w.Loot().Circles();
    auto weights = [&](size_t i) {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& entry : circles[i].GetWeights())
            out.push_back({entry.item.Unit()->typeId, entry.weight});
        return out;
    };
    EXPECT_EQ(weights(0),
              (std::vector<std::pair<std::string, float>>{{"watch", 1.0f}, {"gem", 3.0f}, {"pipe", 4.0f}}));
    EXPECT_EQ(weights(1), (std::vector<std::pair<std::string, float>>{{"watch", 2.0f}, {"pipe", 4.0f}}));
    EXPECT_EQ(weights(2), (std::vector<std::pair<std::string, float>>{{"watch", 1.0f}, {"gem", 3.0f}}));
    EXPECT_EQ(*w.Loot().CirclesOf(*common), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(*w.Loot().CirclesOf(*rare), (std::vector<size_t>{0, 2}));
}

// The tiers are read in ascending skill from a copy: the shared asset keeps its order.
TEST(LootSystem, TheFirstTierAtOrAboveTheSkillServesAndTheAssetKeepsItsOrder) {
    SaleWorld w;
    w.lootData->minSpawnDistance = 0.0f;
    auto zone = w.Zone({{"watch", 1.0f}});
    w.Circle({0.0f, 0.0f, 0.0f}, 0.0f, 20.0f);
    w.ZoneMarker({0.0f, 0.0f, 0.0f}, zone, 0.0f, 50.0f);
    w.Tier(1.0f, 500, 500, zone);
    w.Tier(0.0f, 50, 50, zone);  // the skill of a crew at the defaults is 0
    w.Players(1);
    w.Check();
    EXPECT_EQ(w.spawner->spawned.size(), 1u);
    EXPECT_FLOAT_EQ(w.lootData->experiences[0]->minSkillPercent, 1.0f);
}

}  // namespace
