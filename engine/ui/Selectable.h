#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Text;

// Base of the controls a player operates. A control reacts only while it is interactable,
// active and enabled, and no enclosing CanvasGroup (nor a disabled Canvas) locks it.
class Selectable : public Component {
public:
    bool interactable = true;

    bool GetInteractable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // Whether a player could operate it right now.
    bool IsInteractable() const;

    // The first active Text on the control or under it: what the player reads on it.
    Text* GetLabel() const;

    ENGINE_FIELDS(Selectable, interactable)
};

}  // namespace engine::ui
