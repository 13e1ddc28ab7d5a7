/*
 * Routes damage from a hit view to the presenter that can take it. As a listener on the player and
 * monster registers, it keeps one map from view to receiver, filled and emptied as units come and
 * go. Damage looks up the receiver there, filters out players that are not local, and forwards the
 * amount unchanged. Dispose leaves both registers and drops the receivers.
 */
#include "game/gameplay/vitals/DamageSystem.h"

#include "game/characters/player/IPlayerCharacter.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"

namespace game {

DamageSystem::DamageSystem(std::shared_ptr<UnitService> unitService)
    : _playerRegister(unitService->GetPlayers()), _monsterRegister(unitService->GetMonsters()) {
    // The class implements the listener interface twice, once per presenter type; the casts spell
    // out which one each register gets.
    _playerRegister->AddListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    _monsterRegister->AddListener(static_cast<IUnitListener<MonsterPresenter>&>(*this));
    _listening = true;
}

void DamageSystem::Dispose() {
    // Makes a second Dispose harmless: the listeners are removed once.
    if (!_listening) return;
    _listening = false;
    _playerRegister->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    _monsterRegister->RemoveListener(static_cast<IUnitListener<MonsterPresenter>&>(*this));
    _receivers.clear();
}

void DamageSystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) {
    // A null presenter is not stored, so Damage can use what it finds without a check. If the view
    // is already in the map, try_emplace keeps the first entry.
    if (presenter) _receivers.try_emplace(&view, presenter);
}

void DamageSystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>&) {
    // Erases by address alone; a view that was never stored is simply not found.
    _receivers.erase(&view);
}

void DamageSystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<MonsterPresenter>& presenter) {
    if (presenter) _receivers.try_emplace(&view, presenter);
}

void DamageSystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<MonsterPresenter>&) {
    _receivers.erase(&view);
}

bool DamageSystem::CanReceiveDamage(const UnitView& receiver) const {
    // Anything outside the player register, such as a monster, is accepted without further tests.
    if (!_playerRegister->ContainsPresenter(&receiver)) return true;
    const PlayerCharacterView* body = receiver.GetComponent<PlayerCharacterView>();
    // A player whose body belongs to someone else is refused here, so a hit on it has no effect
    // through this system. A player view without a body component is accepted.
    return !body || body->IsLocalPlayer();
}

void DamageSystem::Damage(UnitView* attackerView, UnitView* receiverView, float amount) {
    if (!receiverView) return;
    auto it = _receivers.find(receiverView);
    // The map is checked first, so views that are neither registered players nor monsters are
    // ignored without a component lookup.
    if (it == _receivers.end() || !CanReceiveDamage(*receiverView)) return;
    // Held for the call: the receiver may unregister from inside its own damage handlers.
    const std::shared_ptr<IDamageable> receiver = it->second;
    receiver->Damage(attackerView, amount);
}

}  // namespace game
