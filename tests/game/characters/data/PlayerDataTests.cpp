/*
 * Loads the player's data assets through the asset database and checks that the values make sense
 * together, rather than pinning exact tuning numbers. The first test reads the shipped assets; the
 * second writes its own versions to cover missing fields and a reference of the wrong type. Each
 * test creates its harness before it asks for the current database.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "game/characters/data/CharacterReactionsData.h"
#include "game/characters/data/PlayerAlertsData.h"
#include "game/characters/data/PlayerRaycastData.h"
#include "game/characters/data/PlayerReactionsData.h"
#include "game/core/reactions/ReactionSound.h"
#include "game/core/units/PlayerStatsData.h"
#include "harness/GameHarness.h"

namespace {

// The shipped tuning of the local player, as the game scopes will hand it out.
TEST(PlayerData, TheShippedAssetsLoadWithWorkingValues) {
    harness::GameHarness h;
    auto& db = engine::AssetDatabase::Current();
    const auto stats = db.LoadDataAsset<game::PlayerStatsData>("data/PlayerStatsData");
    // The low marks must lie below the starting values, or a fresh player would already be at or
    // under them.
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
    // Zero is allowed here, while the alert time above must be positive.
    EXPECT_GE(reactions->HurtReactionCooldown(), 0.0f);

    // Every reaction the player's body and the offers play is a sound with something to play.
    const game::Reaction* played[] = {alerts->AlarmReaction(), reactions->JumpReaction(),
                                      reactions->HurtReaction(), reactions->DeathReaction(),
                                      reactions->AliveReaction()};
    for (const game::Reaction* reaction : played) {
        // The cast gives null both for an unset reaction and for one that is not a ReactionSound,
        // so one check covers both. It is an ASSERT because the pointer is used right after.
        const auto* sound = dynamic_cast<const game::ReactionSound*>(reaction);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->Sounds().empty()) << sound->GetName();
        for (const auto& data : sound->Sounds()) EXPECT_TRUE(data.IsValid()) << sound->GetName();
    }
    const auto steps = db.LoadDataAsset<game::CharacterReactionsData>("data/CharacterReactionsData");
    EXPECT_EQ(steps->CharacterFootStepMaterial(), game::SurfaceMaterial::InitiatorPlayerFoot);
    EXPECT_EQ(steps->CharacterLandingMaterial(), game::SurfaceMaterial::InitiatorPlayerBody);
    EXPECT_GT(steps->MinWalkingStepDistance(), 0.0f);
    EXPECT_GT(steps->MinClimbingStepDistance(), 0.0f);
}

// Data written without the reactions keeps none, and a reference to something that is not a
// reaction fails to load, naming the field.
TEST(PlayerData, ReactionFieldsAreOptionalAndTyped) {
    harness::GameHarness h;
    // Both files are written before the first load, so the loads read these contents. With no
    // fields given, the reaction stays null and the cooldown falls back to 1.0.
    h.assets.Write("data/PlayerReactionsData", R"({"type": "PlayerReactionsData", "fields": {}})");
    h.assets.Write(
        "data/PlayerAlertsData",
        R"({"type": "PlayerAlertsData", "fields": {"alarmReaction": "data/audio/sounds/Alarm_0"}})");
    auto& db = engine::AssetDatabase::Current();
    const auto reactions = db.LoadDataAsset<game::PlayerReactionsData>("data/PlayerReactionsData");
    EXPECT_EQ(reactions->JumpReaction(), nullptr);
    EXPECT_EQ(reactions->HurtReactionCooldown(), 1.0f);
    try {
        db.LoadDataAsset<game::PlayerAlertsData>("data/PlayerAlertsData");
        // Reached only if the load returns normally, so a wrongly typed reference that is accepted
        // fails the test.
        ADD_FAILURE() << "a sound is not a reaction";
    } catch (const engine::AssetException& e) {
        // Field name and reason are looked for separately, which leaves the rest of the message
        // free to change.
        EXPECT_NE(std::string(e.what()).find("alarmReaction"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("is not a Reaction"), std::string::npos) << e.what();
    }
}

}  // namespace
