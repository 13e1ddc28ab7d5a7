/*
 * Switches an item's visibility and colliders as it moves between world, hands and storage. The
 * colliders are gathered once in Initialize and held as Refs, so one added to the object later is
 * not switched.
 */
#include "game/core/presenters/ItemPresenter.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace game {

void ItemPresenter::Initialize(UnitView& view, std::shared_ptr<ItemModel> model) {
    AbstractUnitPresenter::Initialize(view, std::move(model));
    _colliders = CollectColliders(view);
}

std::vector<engine::Ref<engine::Component>> ItemPresenter::CollectColliders(UnitView& view) {
    // Inactive children too: an item registered while stowed still has colliders to switch.
    std::vector<engine::physics::Collider*> found;
    view.GetGameObject().GetComponentsInChildren<engine::physics::Collider>(found, true);
    std::vector<engine::Ref<engine::Component>> colliders;
    colliders.reserve(found.size());
    for (engine::physics::Collider* collider : found) colliders.emplace_back(collider);
    return colliders;
}

// Switches the colliders off before showing the object, so an item coming out of storage does not
// appear with them still on.
void ItemPresenter::Pick() {
    DisableColliders();
    Show();
}

void ItemPresenter::Drop() {
    EnableColliders();
    Show();
}

void ItemPresenter::Show() {
    // Does nothing once the unit's object is destroyed, since the view is then null.
    if (UnitView* view = GetView()) view->GetGameObject().SetActive(true);
}

void ItemPresenter::Hide() {
    if (UnitView* view = GetView()) view->GetGameObject().SetActive(false);
}

void ItemPresenter::SetCollidersState(bool state) {
    for (const auto& collider : _colliders)
        if (engine::Component* alive = collider.Get()) alive->SetEnabled(state);
}

}  // namespace game
