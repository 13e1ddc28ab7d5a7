#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// One slot of the inventory strip: the carried item's icon, the button that selects it, and
// the two looks of a selected and an unselected slot.
class UIPlayerInventorySlotView : public engine::Component {
public:
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<AbstractRunnable> selectedState;
    engine::Ref<AbstractRunnable> unselectedState;

    engine::ui::Image* Icon() const { return icon.Get(); }
    engine::ui::Button* Button() const { return button.Get(); }
    AbstractRunnable* SelectedState() const { return selectedState.Get(); }
    AbstractRunnable* UnselectedState() const { return unselectedState.Get(); }

    ENGINE_FIELDS(UIPlayerInventorySlotView, icon, button, selectedState, unselectedState)
};

}  // namespace game
