#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Toggle;

// Keeps at most one of its toggles on: a toggle that names this group and turns on turns the
// group's other toggles off. The toggles may lie anywhere in the group's scene, active or not
// (a settings screen fills its toggles while it is hidden).
class ToggleGroup : public Component {
public:
    // Whether the toggle that is on may be clicked off, leaving none on.
    bool allowSwitchOff = false;

    bool GetAllowSwitchOff() const { return allowSwitchOff; }

    // Called by a member that turned on; `notify` says whether the others raise their change.
    void OnToggleOn(const Toggle& on, bool notify);

    ENGINE_FIELDS(ToggleGroup, allowSwitchOff)
};

}  // namespace engine::ui
