/*
 * Decides whether a control can react now, testing its own state before its surrounding groups and
 * canvases, and finds its label text.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    if (IsDestroyed() || !interactable || !IsActiveAndEnabled()) return false;
    return GroupsAllowInteraction(GetGameObject()) && CanvasesEnabled(GetGameObject());
}

Text* Selectable::GetLabel() const { return GetGameObject().GetComponentInChildren<Text>(); }

}  // namespace engine::ui
