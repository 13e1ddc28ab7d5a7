#pragma once

#include "game/core/presenters/AbstractUnitPresenter.h"
#include "game/core/units/UnitModel.h"

namespace game {

// Ladders, chargers, the market sell point, the station door buttons and the terminal use it
// as it is; doors and entrances add their own behaviour.
class InteractablePresenter : public AbstractUnitPresenter<InteractableModel> {};

}  // namespace game
