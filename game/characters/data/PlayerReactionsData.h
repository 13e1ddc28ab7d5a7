#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// The sound reactions of the player's body.
class PlayerReactionsData : public engine::DataAsset {
public:
    // Minimum seconds of game time between two hurt reactions.
    float hurtReactionCooldown = 1.0f;

    float HurtReactionCooldown() const { return hurtReactionCooldown; }

    ENGINE_FIELDS(PlayerReactionsData, hurtReactionCooldown)
};

}  // namespace game
