/*
 * Holds the door flag and the energy stat, and turns their changes into events. Tick moves the
 * energy, the stat's own event is passed on as a plain number, and a closed door that reaches the
 * minimum opens by the same flag-then-event order as TryOpen.
 */
#include "game/gameplay/station/DoorState.h"

#include <utility>

#include "engine/time/Time.h"

namespace game {

// Null data is replaced by default tuning, so the other methods use _data unchecked.
DoorState::DoorState(std::shared_ptr<StationFeatureData> data)
    : _data(data ? std::move(data) : std::make_shared<StationFeatureData>()) {
    _energy.min = 0.0f;
    _energy.max = _data->defaultEnergy;
    _energy.value = _data->defaultEnergy;
    _energySubscription = _energy.OnChangedEvent.Connect(this, &DoorState::OnEnergyChanged);
}

DoorState::~DoorState() { Dispose(); }

void DoorState::Dispose() { _energySubscription.Reset(); }

void DoorState::OnEnergyChanged(IStats<float>& energy) { OnEnergyChangedEvent.Raise(energy.GetValue()); }

void DoorState::TryOpen() {
    if (!_isClosed) return;
    // Set before the event, so a handler that reads IsClosed sees the new state.
    _isClosed = false;
    OnOpenDoorEvent.Raise();
}

void DoorState::TryClose() {
    // Written so that a NaN energy or threshold keeps the doors open.
    if (_isClosed || !(GetEnergy() > _data->minReasonableEnergy)) return;
    _isClosed = true;
    OnCloseDoorEvent.Raise();
}

void DoorState::Tick() {
    const float dt = engine::Time::DeltaTime();
    if (_isClosed) {
        // At the default rates a full 100 drains in 10 seconds and refills from empty in 5.
        _energy.Decrement(dt * _data->dischargeRate);
        // A handler of the energy change may have opened them already.
        if (IsMinEnergy() && _isClosed) {
            _isClosed = false;
            OnOpenDoorEvent.Raise();
        }
        return;
    }
    if (!IsMaxEnergy()) _energy.Increment(dt * _data->chargeRate);
}

}  // namespace game
