#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// The sounds a monster makes when it taunts and attacks; an empty one is not played.
class AIAgentReactionsData : public engine::DataAsset {
public:
    engine::AssetRef<Reaction> tauntReaction;
    engine::AssetRef<Reaction> meleeAttackReaction;
    engine::AssetRef<Reaction> rangeAttackReaction;

    ENGINE_FIELDS(AIAgentReactionsData, tauntReaction, meleeAttackReaction, rangeAttackReaction)

    const Reaction* TauntReaction() const { return tauntReaction.Get(); }
    const Reaction* MeleeAttackReaction() const { return meleeAttackReaction.Get(); }
    const Reaction* RangeAttackReaction() const { return rangeAttackReaction.Get(); }
};

}  // namespace game
