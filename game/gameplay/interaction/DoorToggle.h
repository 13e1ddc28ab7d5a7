#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/interaction/IDoorToggle.h"

namespace game {

// Flips the "state" stat of a registered door, which swings it.
class DoorToggle final : public IDoorToggle {
public:
    using Inject = engine::di::Inject<UnitService>;

    explicit DoorToggle(std::shared_ptr<UnitService> units);

    // Nothing for a view that is not a registered door.
    void ToggleDoor(UnitView& view) override;

private:
    std::shared_ptr<InteractableRegister> _interactables;
};

}  // namespace game
