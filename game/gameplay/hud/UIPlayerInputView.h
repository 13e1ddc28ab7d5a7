#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace game {

// The HUD's context buttons: interact, drop and action are shown only when they can act; the
// settings button is always there.
class UIPlayerInputView : public engine::Component {
public:
    engine::Ref<engine::GameObject> interactionButton;
    engine::Ref<engine::GameObject> dropButton;
    engine::Ref<engine::GameObject> actionButton;
    engine::Ref<engine::ui::Button> settingsButton;

    engine::GameObject* InteractionButton() const { return interactionButton.Get(); }
    engine::GameObject* DropButton() const { return dropButton.Get(); }
    engine::GameObject* ActionButton() const { return actionButton.Get(); }
    engine::ui::Button* SettingButton() const { return settingsButton.Get(); }

    ENGINE_FIELDS(UIPlayerInputView, interactionButton, dropButton, actionButton, settingsButton)
};

}  // namespace game
