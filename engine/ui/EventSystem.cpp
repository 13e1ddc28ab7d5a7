/*
 * Keeps an application's enabled event systems and pointer positions, and finds the image under a
 * pointer. Components join the list in OnEnable and leave it in OnDisable, and the front entry is
 * the current one. Input code stores positions by pointer id; a pointer test reads the position
 * back and hands it to RaycastImage, which scans the images.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine::ui {

namespace {

struct EventSystemState {
    explicit EventSystemState(Application&) {}
    // Not owned: OnDisable has to take a component out before it is destroyed, or Current could
    // return a dangling pointer.
    std::vector<EventSystem*> enabled;
    std::unordered_map<int32_t, Vector2> pointers;
};

EventSystemState& State() { return Application::Require().Module<EventSystemState>(); }
EventSystemState& State(Application& app) { return app.Module<EventSystemState>(); }

}  // namespace

EventSystem* EventSystem::Current() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    auto* state = app->FindModule<EventSystemState>();
    return state && !state->enabled.empty() ? state->enabled.front() : nullptr;
}

// Ignores an event system that is not enabled. The others keep their order: with A, B, C listed,
// choosing C gives C, A, B.
void EventSystem::SetCurrent(EventSystem& eventSystem) {
    auto& list = State().enabled;
    auto it = std::find(list.begin(), list.end(), &eventSystem);
    if (it == list.end()) return;
    list.erase(it);
    list.insert(list.begin(), &eventSystem);
}

void EventSystem::OnEnable() {
    auto& list = State().enabled;
    // Added at the back so that the current one stays current; the search keeps a component from
    // being listed twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void EventSystem::OnDisable() {
    // Tear-down may disable it after the state is gone; nothing to unlist then.
    Application* app = Application::Current();
    auto* state = app ? app->FindModule<EventSystemState>() : nullptr;
    if (!state) return;
    std::erase(state->enabled, this);
}

void EventSystem::SetPointerPosition(int32_t pointerId, Vector2 position) {
    SetPointerPosition(GetApplication(), pointerId, position);
}

void EventSystem::ReleasePointer(int32_t pointerId) { ReleasePointer(GetApplication(), pointerId); }

void EventSystem::SetPointerPosition(Application& app, int32_t pointerId, Vector2 position) {
    State(app).pointers[pointerId] = position;
}

void EventSystem::ReleasePointer(Application& app, int32_t pointerId) {
    State(app).pointers.erase(pointerId);
}

std::optional<Vector2> EventSystem::GetPointerPosition(int32_t pointerId) const {
    const auto& pointers = State().pointers;
    auto it = pointers.find(pointerId);
    if (it == pointers.end()) return std::nullopt;
    return it->second;
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId) const {
    return RaycastPointer(pointerId) != nullptr;
}

GameObject* EventSystem::RaycastPointer(int32_t pointerId) const {
    const auto position = GetPointerPosition(pointerId);
    // An unreported or released pointer has no position at all, so it hits nothing, unlike one at
    // (0, 0).
    if (!position) return nullptr;
    Image* hit = RaycastImage(*position);
    return hit ? &hit->GetGameObject() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) { _selected.Reset(selected); }

Image* RaycastImage(Vector2 point) {
    // Higher canvas sorting orders draw over lower ones; within one order, later in the
    // hierarchy draws over earlier.
    Image* top = nullptr;
    int32_t topOrder = 0;
    for (Image* image : FindObjectsOfType<Image>()) {
        // These tests look at the image alone and come first, sparing most misses the walks up the
        // hierarchy below.
        if (!image->raycastTarget || !image->IsActiveAndEnabled() || !image->rect.Contains(point)) continue;
        const GameObject& go = image->GetGameObject();
        if (!CanvasesEnabled(go) || !GroupsAllowRaycasts(go)) continue;
        const Canvas* canvas = go.GetComponentInParent<Canvas>();
        const int32_t order = canvas ? canvas->sortingOrder : 0;
        // `>=` lets a later image win a tie: orders 0, 1, 1, 0 pick the third. Without `!top`, a
        // first image on a canvas of order -5 would lose to the initial 0.
        if (!top || order >= topOrder) {
            top = image;
            topOrder = order;
        }
    }
    return top;
}

}  // namespace engine::ui
