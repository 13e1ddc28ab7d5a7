#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
public:
    // Listeners run in the order they subscribed.
    Event<> OnClick;

    // A player's press: raises OnClick only when the button is interactable (see Selectable).
    // Returns whether it did.
    bool Click() {
        if (!IsInteractable()) return false;
        OnClick.Raise();
        return true;
    }

    ENGINE_FIELDS_DERIVED(Button, Selectable)
};

}  // namespace engine::ui
