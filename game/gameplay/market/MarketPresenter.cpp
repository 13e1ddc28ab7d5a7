/*
 * Keeps, for each item unit, a count of its colliders inside the trigger, and raises the added
 * event when the count starts and the removed event when it falls to zero. Both trigger handlers
 * turn a collider into its unit through ItemOf and look the unit up through FindContact. A contact
 * whose unit is gone is dropped at the next lookup, with no removed event.
 */
#include "game/gameplay/market/MarketPresenter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/core/units/UnitView.h"

namespace game {

MarketPresenter::MarketPresenter(std::shared_ptr<MarketView> view) : _view(std::move(view)) {
    if (TriggerDetectionView* trigger = _view->trigger.Get()) {
        _enter = trigger->OnTriggerEnterEvent.Connect(this, &MarketPresenter::OnTriggerEnter);
        _exit = trigger->OnTriggerExitEvent.Connect(this, &MarketPresenter::OnTriggerExit);
    }
}

// Clears the contacts without raising removed events for the items still inside.
void MarketPresenter::Dispose() {
    _enter.Reset();
    _exit.Reset();
    _contacts.clear();
}

void MarketPresenter::SetCost(int32_t cost) {
    if (engine::ui::Text* text = _view->estimatedCost.Get()) text->SetText(std::to_string(cost));
}

engine::Transform& MarketPresenter::GetTransform() const { return _view->GetTransform(); }

UnitView* MarketPresenter::ItemOf(engine::physics::Collider& collider) {
    // An item's colliders may sit on objects below the one that carries its unit.
    UnitView* view = collider.GetGameObject().GetComponentInParent<UnitView>();
    if (!view || !view->data.Get() || view->data->category != CategoryFlag::Item) return nullptr;
    return view;
}

// The result points into _contacts, so it holds only until the vector next changes; dead contacts
// are erased before the search for that reason.
MarketPresenter::Contact* MarketPresenter::FindContact(const UnitView& view) {
    std::erase_if(_contacts, [](const Contact& c) { return !c.view; });
    auto it = std::find_if(_contacts.begin(), _contacts.end(),
                           [&](const Contact& c) { return c.view.Get() == &view; });
    return it == _contacts.end() ? nullptr : &*it;
}

void MarketPresenter::OnTriggerEnter(engine::physics::Collider& other) {
    UnitView* view = ItemOf(other);
    if (!view) return;
    if (Contact* contact = FindContact(*view)) {
        ++contact->colliders;
        return;
    }
    _contacts.push_back({engine::Ref<UnitView>(view), 1});
    OnItemAddedEvent.Raise(*view);
}

void MarketPresenter::OnTriggerExit(engine::physics::Collider& other) {
    UnitView* view = ItemOf(other);
    if (!view) return;
    Contact* contact = FindContact(*view);
    // The exit of a collider whose object is being destroyed still names its unit here.
    if (!contact) return;
    // With three colliders the enters count 1, 2, 3 and the exits 2, 1, 0; only the last exit gets
    // past this line.
    if (--contact->colliders > 0) return;
    std::erase_if(_contacts, [&](const Contact& c) { return c.view.Get() == view; });
    OnItemRemovedEvent.Raise(*view);
}

}  // namespace game
