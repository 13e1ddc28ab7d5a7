#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle : public Selectable {
public:
    bool isOn = false;

    // Raised with the new state, only when the state actually changes.
    Event<bool> OnValueChanged;

    bool GetIsOn() const { return isOn; }
    void SetIsOn(bool value) {
        if (value == isOn) return;
        isOn = value;
        OnValueChanged.Raise(isOn);
    }
    // For code that mirrors a setting into the control without re-triggering its handlers.
    void SetIsOnWithoutNotify(bool value) { isOn = value; }

    // A player's press: flips the state when interactable. Returns whether it did.
    bool Click() {
        if (!IsInteractable()) return false;
        SetIsOn(!isOn);
        return true;
    }

    ENGINE_FIELDS_DERIVED(Toggle, Selectable, isOn)
};

}  // namespace engine::ui
