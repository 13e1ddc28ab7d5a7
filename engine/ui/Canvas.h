#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// The root of a piece of UI. Disabling the component hides everything under it (and stops
// its graphics from being hit by the pointer); the object stays active.
class Canvas : public Component {
public:
    int32_t sortingOrder = 0;

    ENGINE_FIELDS(Canvas, sortingOrder)
};

// Fades and locks a subtree. Groups multiply down the hierarchy until one that ignores its
// parents; a disabled group has no effect.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float value);

    ENGINE_FIELDS(CanvasGroup, alpha, interactable, blocksRaycasts, ignoreParentGroups)
};

// What the groups and canvases above an object (itself included) allow.
bool GroupsAllowInteraction(const GameObject& object);
bool GroupsAllowRaycasts(const GameObject& object);
float GroupAlpha(const GameObject& object);
// False when a disabled Canvas is on the object or any ancestor.
bool CanvasesEnabled(const GameObject& object);

}  // namespace engine::ui
