/*
 * Spends or restores the local player's stamina each tick, depending on the use-stamina stat. The
 * presenter events supply and drop the two stats, while separate events supply and drop the
 * inventory whose weight raises the cost.
 */
#include "game/gameplay/vitals/StaminaSystem.h"

#include <algorithm>

#include "engine/time/Time.h"
#include "game/characters/inventory/InventoryController.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

StaminaSystem::StaminaSystem(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<StaminaSystemData> data)
    : _player(std::move(player)), _data(std::move(data)) {
    _subscriptions.push_back(_player->OnPlayerPresenterInitializedEvent().Connect(
        this, &StaminaSystem::OnPlayerPresenterInitialized));
    _subscriptions.push_back(
        _player->OnPlayerPresenterDisposedEvent().Connect(this, &StaminaSystem::OnPlayerPresenterDisposed));
    // The inventory has its own lifetime, so it can be missing while the stats are present; Tick
    // then counts the load as 0.
    _subscriptions.push_back(_player->OnInventoryInitializedEvent().Connect(
        [this](const std::shared_ptr<InventoryController>& inventory) { _inventory = inventory; }));
    _subscriptions.push_back(_player->OnInventoryDisposedEvent().Connect([this] { _inventory.reset(); }));
}

void StaminaSystem::Dispose() { _subscriptions.clear(); }

void StaminaSystem::OnPlayerPresenterInitialized(const std::shared_ptr<PlayerPresenter>& presenter) {
    if (!presenter || !presenter->Model) return;
    const ContainerModel& stats = presenter->Model->stats;
    // Both stats are required, because Tick reads them without a null check once the flag is up.
    if (!ContainerExtensions::HasStamina(stats) || !ContainerExtensions::HasUseStamina(stats)) return;
    _stamina = ContainerExtensions::GetStamina(stats);
    _useStamina = ContainerExtensions::GetUseStamina(stats);
    _initialized = true;
}

void StaminaSystem::OnPlayerPresenterDisposed() {
    _stamina.reset();
    _useStamina.reset();
    _initialized = false;
}

void StaminaSystem::Tick() {
    if (!_initialized) return;
    const float dt = engine::Time::DeltaTime();
    if (_useStamina->value) {
        float load = 0.0f;
        const float full = _data->staminaUsingMultiplierByWeight;
        // A zero or negative full load would divide by nothing: any load then counts as full.
        if (_inventory)
            load = full > 0.0f ? std::clamp(_inventory->GetWeight() / full, 0.0f, 1.0f)
                               : (_inventory->GetWeight() > 0.0f ? 1.0f : 0.0f);
        // The load adds up to one more share of the base use. At 10 per second and a full load of
        // 100, a weight of 50 gives a load of 0.5 and a use of 15 per second; from 100 upwards it
        // stays at 20.
        _stamina->Decrement(dt * _data->staminaUsingPerSecond + dt * _data->staminaUsingPerSecond * load);
    } else if (!_stamina->IsMax()) {
        _stamina->Increment(dt * _data->staminaChargingRatePerSecond);
    }
}

}  // namespace game
