#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

class Toggle : public Selectable {
public:
    bool isOn = false;
    // When set, turning this toggle on turns the group's other toggles off, and a click cannot
    // turn it off unless the group allows it.
    Ref<ToggleGroup> group;

    // Raised with the new state, only when the state actually changes.
    Event<bool> OnValueChanged;

    bool GetIsOn() const { return isOn; }
    void SetIsOn(bool value) {
        if (value == isOn) return;
        isOn = value;
        // The others go off before this one reports, so a handler sees the group settled.
        if (isOn && group) group->OnToggleOn(*this, true);
        OnValueChanged.Raise(isOn);
    }
    // For code that mirrors a setting into the control without re-triggering its handlers.
    void SetIsOnWithoutNotify(bool value) {
        isOn = value;
        if (isOn && group) group->OnToggleOn(*this, false);
    }

    // A player's press: flips the state when interactable. Returns whether it did; a toggle
    // of a group that does not allow switching off stays on.
    bool Click() {
        if (!IsInteractable()) return false;
        if (isOn && group && !group->GetAllowSwitchOff()) return false;
        SetIsOn(!isOn);
        return true;
    }

    ENGINE_FIELDS_DERIVED(Toggle, Selectable, isOn, group)
};

}  // namespace engine::ui
