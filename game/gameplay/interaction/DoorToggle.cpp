/*
 * Toggles a door through its presenter, found in the interactables register that is fetched once
 * at construction.
 */
#include "game/gameplay/interaction/DoorToggle.h"

#include <utility>

#include "game/core/presenters/DoorPresenter.h"

namespace game {

DoorToggle::DoorToggle(std::shared_ptr<UnitService> units)
    : _interactables(units ? units->GetInteractables() : nullptr) {}

void DoorToggle::ToggleDoor(UnitView& view) {
    if (!_interactables || !_interactables->ContainsPresenter(&view)) return;
    // The register also holds other kinds of interactables, such as entrances, so the typed result
    // is checked.
    if (const auto door = _interactables->GetPresenter<DoorPresenter>(view)) door->ToggleState();
}

}  // namespace game
