/*
 * Works out what the canvas groups and canvases above a UI object allow, walking from the object
 * itself up through its parents. The three group queries share one walk and differ in the visitor:
 * the two permission checks stop at the first refusal, while alpha keeps multiplying. The canvas
 * check has its own walk, which ignoreParentGroups does not cut short.
 */
#include "engine/ui/Canvas.h"

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {

void CanvasGroup::SetAlpha(float value) { alpha = Mathf::Clamp01(value); }

namespace {

const GameObject* ParentOf(const GameObject& object) {
    Transform* parent = object.GetTransform().GetParent();
    return parent ? &parent->GetGameObject() : nullptr;
}

// Visits the enabled groups from the object upwards; the visitor returns false to stop early.
template <class Visit>
void ForEachGroupUpwards(const GameObject& object, Visit visit) {
    std::vector<CanvasGroup*> groups;
    for (const GameObject* go = &object; go; go = ParentOf(*go)) {
        groups.clear();
        go->GetComponents<CanvasGroup>(groups);
        bool stop = false;
        for (CanvasGroup* group : groups) {
            if (!group->IsEnabled()) continue;
            if (!visit(*group)) return;
            // Acted on only after the inner loop, so other enabled groups on this same object
            // still count and only those further up are skipped.
            if (group->ignoreParentGroups) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

bool GroupsAllowInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroupUpwards(object, [&](const CanvasGroup& group) {
        if (!group.interactable) allowed = false;
        return allowed;
    });
    return allowed;
}

bool GroupsAllowRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroupUpwards(object, [&](const CanvasGroup& group) {
        if (!group.blocksRaycasts) allowed = false;
        return allowed;
    });
    return allowed;
}

float GroupAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroupUpwards(object, [&](const CanvasGroup& group) {
        // `alpha` is a public field that can be set without SetAlpha, hence the clamp here. Two
        // groups at 0.5 give 0.25; a stored 2 counts as 1.
        alpha *= Mathf::Clamp01(group.alpha);
        return true;
    });
    return alpha;
}

bool CanvasesEnabled(const GameObject& object) {
    std::vector<Canvas*> canvases;
    for (const GameObject* go = &object; go; go = ParentOf(*go)) {
        canvases.clear();
        go->GetComponents<Canvas>(canvases);
        for (Canvas* canvas : canvases)
            if (!canvas->IsEnabled()) return false;
    }
    return true;
}

}  // namespace engine::ui
