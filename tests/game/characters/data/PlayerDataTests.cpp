#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "game/characters/data/PlayerAlertsData.h"
#include "game/characters/data/PlayerRaycastData.h"
#include "game/characters/data/PlayerReactionsData.h"
#include "game/core/units/PlayerStatsData.h"
#include "harness/GameHarness.h"

namespace {

// The shipped tuning of the local player, as the game scopes will hand it out.
TEST(PlayerData, TheShippedAssetsLoadWithWorkingValues) {
    harness::GameHarness h;
    auto& db = engine::AssetDatabase::Current();
    const auto stats = db.LoadDataAsset<game::PlayerStatsData>("data/PlayerStatsData");
    EXPECT_GT(stats->DefaultHealth(), stats->LowHealth());
    EXPECT_GT(stats->DefaultOxygen(), stats->LowOxygen());
    EXPECT_GT(stats->DefaultLives(), 0);
    const auto alerts = db.LoadDataAsset<game::PlayerAlertsData>("data/PlayerAlertsData");
    EXPECT_GT(alerts->ActionTime(), 0.0f);
    const auto ray = db.LoadDataAsset<game::PlayerRaycastData>("data/PlayerRaycastData");
    // With no layer the interaction ray would find nothing.
    EXPECT_NE(ray->Layers(), 0);
    EXPECT_GT(ray->Distance(), ray->Radius());
    const auto reactions = db.LoadDataAsset<game::PlayerReactionsData>("data/PlayerReactionsData");
    EXPECT_GE(reactions->HurtReactionCooldown(), 0.0f);
}

}  // namespace
