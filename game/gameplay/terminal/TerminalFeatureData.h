#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/Reaction.h"

namespace game {

// The terminal's sounds. A reaction left empty plays nothing.
class TerminalFeatureData : public engine::DataAsset {
public:
    // Opening the terminal.
    engine::AssetRef<Reaction> loginReaction;
    // Any navigation button.
    engine::AssetRef<Reaction> clickReaction;
    engine::AssetRef<Reaction> upgradeReaction;
    engine::AssetRef<Reaction> buyReaction;
    engine::AssetRef<Reaction> alertReaction;

    ENGINE_FIELDS(TerminalFeatureData, loginReaction, clickReaction, upgradeReaction, buyReaction,
                  alertReaction)
};

}  // namespace game
