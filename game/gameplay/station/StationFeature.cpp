/*
 * Connects the door state to the presenter. Open, Close and Tick go into the state, and its events
 * come back through the three handlers, so the presenter is not called directly by those methods.
 */
#include "game/gameplay/station/StationFeature.h"

#include <utility>

namespace game {

StationFeature::StationFeature(std::shared_ptr<IStationPresenter> presenter,
                               std::shared_ptr<StationFeatureData> data)
    : _presenter(std::move(presenter)), _doorState(std::move(data)) {
    // Without a presenter nothing is subscribed, which is why the handlers can use it unchecked;
    // the doors still keep their state.
    if (!_presenter) return;
    // The starting energy was set before anyone could listen, so it is shown once by hand.
    _presenter->SetPercents(_doorState.GetEnergy());
    _energySubscription = _doorState.OnEnergyChangedEvent.Connect(this, &StationFeature::OnEnergyChanged);
    _openSubscription = _doorState.OnOpenDoorEvent.Connect(this, &StationFeature::OnOpenDoor);
    _closeSubscription = _doorState.OnCloseDoorEvent.Connect(this, &StationFeature::OnCloseDoor);
}

StationFeature::~StationFeature() { Dispose(); }

void StationFeature::Dispose() {
    _energySubscription.Reset();
    _openSubscription.Reset();
    _closeSubscription.Reset();
    _doorState.Dispose();
}

void StationFeature::Open() { _doorState.TryOpen(); }

void StationFeature::Close() { _doorState.TryClose(); }

void StationFeature::Tick() { _doorState.Tick(); }

void StationFeature::OnEnergyChanged(float energy) { _presenter->SetPercents(energy); }

void StationFeature::OnOpenDoor() { _presenter->OpenDoors(); }

void StationFeature::OnCloseDoor() { _presenter->CloseDoors(); }

}  // namespace game
