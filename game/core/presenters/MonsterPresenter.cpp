/*
 * Lowers a monster's health, then reports the hit, so listeners read the reduced value.
 */
#include "game/core/presenters/MonsterPresenter.h"

#include "game/core/stats/ContainerExtensions.h"

namespace game {

void MonsterPresenter::Damage(UnitView* attacker, float amount) {
    ContainerExtensions::GetHealth(Model->stats)->Decrement(amount);
    OnMonsterDamagedEvent.Raise(*this, attacker, amount);
}

}  // namespace game
