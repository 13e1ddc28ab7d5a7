#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/net/NetworkObject.h"
#include "engine/scene/GameObject.h"
#include "game/core/units/UnitData.h"
#include "game/core/units/UnitView.h"

namespace game {

// The unit catalogue's content: every kind of unit, and the templates units are spawned from.
class UnitServiceData : public engine::DataAsset {
public:
    bool isMultiplayer = false;
    std::vector<engine::AssetRef<UnitData>> items;
    std::vector<engine::TemplateRef<UnitView>> prefabs;

    const std::vector<engine::AssetRef<UnitData>>& Items() const { return items; }
    const std::vector<engine::TemplateRef<UnitView>>& Prefabs() const { return prefabs; }
    // Whether the component belongs here: its object carries a networked object exactly when
    // this catalogue is the multiplayer one.
    bool FilterUnit(const engine::Component& component) const {
        const bool networked =
            component.GetGameObject().GetComponent<engine::net::NetworkObject>() != nullptr;
        return networked == isMultiplayer;
    }

    ENGINE_FIELDS(UnitServiceData, isMultiplayer, items, prefabs)
};

}  // namespace game
