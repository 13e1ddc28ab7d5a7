/*
 * Turns the Interact press into an action on the unit the player's ray is holding. The unit's
 * category picks the executor here, and for interactables a second table picks by subcategory. The
 * input listener is bound to this object, so it has to be removed before the object goes; the
 * destructor calls Dispose for that.
 */
#include "game/gameplay/interaction/InteractionFeature.h"

#include <utility>

#include "game/core/units/UnitView.h"
#include "game/gameplay/interaction/Executors.h"

namespace game {

InteractionFeature::InteractionFeature(
    std::shared_ptr<InputMaster> input, std::shared_ptr<KPlayerInteractionRaycast> raycast,
    std::shared_ptr<IPlayerFacade> player, std::shared_ptr<UnitService> units,
    std::shared_ptr<IMarketFeature> market, std::shared_ptr<IStationFeature> station,
    std::shared_ptr<TerminalFeature> terminal, std::shared_ptr<IDoorToggle> doorToggle)
    : _input(std::move(input)), _raycast(std::move(raycast)) {
    // `player` is copied here because the next entry moves it. Without units both registers are
    // null, and the executors that need them do nothing.
    _interactions[CategoryFlag::Item] =
        std::make_unique<ItemInteraction>(player, units ? units->GetItems() : nullptr);
    _interactions[CategoryFlag::Interaction] = std::make_unique<InteractableInteraction>(
        std::move(player), std::move(market), std::move(station), std::move(terminal),
        units ? units->GetInteractables() : nullptr, std::move(doorToggle));
    if (_input) {
        _input->AddStartListener(_input->InteractButton(), this, &InteractionFeature::OnInteract);
        _subscribed = true;
    }
}

InteractionFeature::~InteractionFeature() { Dispose(); }

void InteractionFeature::Dispose() {
    // The flag lets Dispose run twice, first by its owner and then by the destructor. It is set
    // only when `_input` exists, so the pointer needs no check below.
    if (!_subscribed) return;
    _subscribed = false;
    _input->RemoveStartListener(_input->InteractButton(), this, &InteractionFeature::OnInteract);
}

bool InteractionFeature::CanInteract(const UnitView* receiver) const {
    return receiver && !receiver->IsDestroyed();
}

void InteractionFeature::OnInteract(const InputMaster::CallbackContext&) {
    if (!_raycast || !_raycast->HasReceiver()) return;
    UnitView* receiver = _raycast->GetReceiver();
    // The raycast may still hold a unit that has since been destroyed.
    if (!CanInteract(receiver)) return;
    // A unit without data (a broken scene) has no category to act on.
    const UnitData* data = receiver->data.Get();
    if (!data) return;
    const auto found = _interactions.find(data->Category());
    // A category without an executor is ignored.
    if (found != _interactions.end()) found->second->Execute(*receiver);
}

}  // namespace game
