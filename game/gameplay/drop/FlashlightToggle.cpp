/*
 * Negates the value of the item's state stat, so two calls restore it; a null item or one without
 * that stat is left unchanged.
 */
#include "game/gameplay/drop/FlashlightToggle.h"

#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitModel.h"

namespace game {

void FlashlightToggle::ToggleFlashlight(const std::shared_ptr<ItemModel>& item) {
    if (!item || !ContainerExtensions::HasState(item->stats)) return;
    const auto& state = ContainerExtensions::GetState(item->stats);
    state->Set(!state->GetValue());
}

}  // namespace game
