/*
 * Maps an item's subcategory to a function and calls it when the Action button is pressed. The
 * constructor fills the map and connects the button; OnAction then finds the current item, looks
 * up its subcategory and runs the matching entry, if there is one.
 */
#include "game/gameplay/drop/ActionFeature.h"

#include <utility>

#include "game/characters/inventory/InventoryController.h"
#include "game/core/units/UnitModel.h"

namespace game {

ActionFeature::ActionFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<IPlayerFacade> player,
                             std::shared_ptr<IFlashlightToggle> flashlightToggle,
                             std::shared_ptr<UnitDatabaseService> unitDatabase)
    : _input(std::move(input)),
      _player(std::move(player)),
      _flashlightToggle(std::move(flashlightToggle)),
      _unitDatabase(std::move(unitDatabase)) {
    // A new kind of item action needs an entry here; HasAction and OnAction both read this map.
    // The function captures this, so it must not outlive the object.
    _actions[SubcategoryFlag::ItemFlashlight] = [this](const std::shared_ptr<ItemModel>& item) {
        FlashlightToggleAction(item);
    };
    if (_input)
        _actionSubscription = _input->ActionButton().OnStarted.Connect(this, &ActionFeature::OnAction);
}

ActionFeature::~ActionFeature() { Dispose(); }

// Runs again from the destructor, so it has to bear a second call.
void ActionFeature::Dispose() { _actionSubscription.Reset(); }

bool ActionFeature::HasAction(const std::shared_ptr<ItemModel>& item) const {
    return item && _actions.contains(GetSubcategory(*item));
}

SubcategoryFlag ActionFeature::GetSubcategory(const UnitModel& model) const {
    const UnitData* data = _unitDatabase ? _unitDatabase->FindUnitData(model.typeId) : nullptr;
    // None has no entry in the map, so an unknown item has no action.
    return data ? data->Subcategory() : SubcategoryFlag::None;
}

void ActionFeature::OnAction(const InputMaster::CallbackContext&) {
    if (!_player) return;
    const auto inventory = _player->GetInventoryController();
    if (!inventory) return;
    // Read at each press, so the action follows whatever item is current at that moment.
    const std::shared_ptr<ItemModel> item = inventory->GetCurrentItem();
    if (!item) return;
    const auto found = _actions.find(GetSubcategory(*item));
    if (found != _actions.end()) found->second(item);
}

void ActionFeature::FlashlightToggleAction(const std::shared_ptr<ItemModel>& item) {
    if (_flashlightToggle) _flashlightToggle->ToggleFlashlight(item);
}

}  // namespace game
