#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/gameplay/hud/UIPlayerInventorySlotView.h"

namespace game {

// The inventory strip: its slots in strip order and the carried weight.
class UIPlayerInventoryView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> weight;
    std::vector<engine::Ref<UIPlayerInventorySlotView>> slots;

    engine::ui::Text* Weight() const { return weight.Get(); }
    const std::vector<engine::Ref<UIPlayerInventorySlotView>>& Slots() const { return slots; }

    ENGINE_FIELDS(UIPlayerInventoryView, weight, slots)
};

}  // namespace game
