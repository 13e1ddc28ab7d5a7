/*
 * Follows the facade's events to hold the local player's presenter, and each tick applies oxygen
 * use, charging and damage in that order, scaled by the frame time.
 */
#include "game/gameplay/vitals/OxygenSystem.h"

#include "engine/time/Time.h"
#include "game/core/presenters/PlayerPresenter.h"

namespace game {

OxygenSystem::OxygenSystem(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<OxygenSystemData> data)
    : _player(std::move(player)), _data(std::move(data)) {
    _subscriptions.push_back(_player->OnPlayerPresenterInitializedEvent().Connect(
        [this](const std::shared_ptr<PlayerPresenter>& presenter) {
            _presenter = presenter;
            // A null presenter keeps the flag down, so Tick never dereferences one.
            _initialized = presenter != nullptr;
        }));
    _subscriptions.push_back(_player->OnPlayerPresenterDisposedEvent().Connect([this] {
        _presenter.reset();
        _initialized = false;
    }));
}

void OxygenSystem::Dispose() {
    _subscriptions.clear();
    _presenter.reset();
    _initialized = false;
}

void OxygenSystem::Tick() {
    if (!_initialized) return;
    // Held for the frame: a damage handler may release the facade's presenter.
    const std::shared_ptr<PlayerPresenter> presenter = _presenter;
    if (presenter->IsDead()) return;
    const float dt = engine::Time::DeltaTime();
    if (presenter->IsUsingOxygen()) presenter->DecrementOxygen(dt * _data->oxygenUsingRatePerSecond);
    if (presenter->IsChargingOxygen()) presenter->IncrementOxygen(dt * _data->oxygenChargingRatePerSecond);
    // Tested after the charge, so oxygen gained in this frame can prevent the damage. At a rate of
    // 20, a 0.05 s frame deals 1, with no attacker.
    if (presenter->IsEmptyOxygen() && presenter->IsUsingOxygen())
        presenter->Damage(nullptr, dt * _data->oxygenDamageRatePerSecond);
}

}  // namespace game
