#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/render/HighlightManager.h"

namespace game {

// The outline highlighter of a game scene: the scope makes one instance of the template.
class SelectionServiceData : public engine::DataAsset {
public:
    engine::TemplateRef<engine::render::HighlightManager> highlightManager;

    const engine::TemplateRef<engine::render::HighlightManager>& HighlightManager() const {
        return highlightManager;
    }

    ENGINE_FIELDS(SelectionServiceData, highlightManager)
};

}  // namespace game
