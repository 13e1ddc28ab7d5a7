#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// The sound reactions of the player's body; none plays nothing.
class PlayerReactionsData : public engine::DataAsset {
public:
    // At the body's position when it jumps.
    engine::AssetRef<Reaction> jumpReaction;
    // At the body's position when it is damaged.
    engine::AssetRef<Reaction> hurtReaction;
    engine::AssetRef<Reaction> deathReaction;
    engine::AssetRef<Reaction> aliveReaction;
    // Minimum seconds of game time between two hurt reactions.
    float hurtReactionCooldown = 1.0f;

    const Reaction* JumpReaction() const { return jumpReaction.Get(); }
    const Reaction* HurtReaction() const { return hurtReaction.Get(); }
    const Reaction* DeathReaction() const { return deathReaction.Get(); }
    const Reaction* AliveReaction() const { return aliveReaction.Get(); }
    float HurtReactionCooldown() const { return hurtReactionCooldown; }

    ENGINE_FIELDS(PlayerReactionsData, jumpReaction, hurtReaction, deathReaction, aliveReaction,
                  hurtReactionCooldown)
};

}  // namespace game
