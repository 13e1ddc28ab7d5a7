#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/SurfaceMaterialReaction.h"

namespace game {

// The surface table: the specific entries, and one default per initiator for contacts that
// nothing more specific describes.
class SurfacesServiceData : public engine::DataAsset {
public:
    std::vector<engine::AssetRef<SurfaceMaterialReaction>> reactions;
    std::vector<engine::AssetRef<SurfaceMaterialReaction>> defaultReactions;

    const std::vector<engine::AssetRef<SurfaceMaterialReaction>>& Reactions() const { return reactions; }
    const std::vector<engine::AssetRef<SurfaceMaterialReaction>>& DefaultReactions() const {
        return defaultReactions;
    }

    ENGINE_FIELDS(SurfacesServiceData, reactions, defaultReactions)
};

}  // namespace game
