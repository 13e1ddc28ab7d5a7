#include "game/core/presenters/ItemPresenter.h"

#include "engine/scene/GameObject.h"

namespace game {

void ItemPresenter::Initialize(UnitView& view, std::shared_ptr<ItemModel> model) {
    AbstractUnitPresenter::Initialize(view, std::move(model));
    _colliders = CollectColliders(view);
}

std::vector<engine::Ref<engine::Component>> ItemPresenter::CollectColliders(UnitView&) {
    // Colliders are components of the physics module, which the engine does not have yet:
    // until it does, an item has no collider to switch. When it lands this gathers its
    // collider type with GetComponentsInChildren(out, true).
    return {};
}

void ItemPresenter::Pick() {
    DisableColliders();
    Show();
}

void ItemPresenter::Drop() {
    EnableColliders();
    Show();
}

void ItemPresenter::Show() {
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
