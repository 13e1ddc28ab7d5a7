#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/gameplay/station/StationFeatureData.h"

namespace game {

// The station doors' energy and whether they are closed, with the per-frame rule: closed
// doors drain their energy and open by themselves once it is gone, open doors recharge.
// The doors start open with full energy.
class DoorState {
public:
    explicit DoorState(std::shared_ptr<StationFeatureData> data);
    ~DoorState();
    DoorState(const DoorState&) = delete;
    DoorState& operator=(const DoorState&) = delete;

    // The new energy, on every change of the energy stat.
    engine::Event<float> OnEnergyChangedEvent;
    engine::Event<> OnOpenDoorEvent;
    engine::Event<> OnCloseDoorEvent;

    float GetEnergy() const { return _energy.GetValue(); }
    // Stops listening to the energy stat.
    void Dispose();

    // Opens closed doors; nothing when they are open.
    void TryOpen();
    // Closes open doors whose energy is above the data's minimum; nothing otherwise.
    void TryClose();
    // One frame of the game's scaled time.
    void Tick();

    bool IsClosed() const { return _isClosed; }
    // Through the stat's clamped change.
    void SetEnergy(float value) { _energy.Change(value); }
    // Sets the flag alone, without any event (a state that another peer decided).
    void SetState(bool isClosed) { _isClosed = isClosed; }
    bool IsMaxEnergy() const { return _energy.IsMax(); }
    bool IsMinEnergy() const { return _energy.IsMin(); }

private:
    void OnEnergyChanged(IStats<float>& energy);

    std::shared_ptr<StationFeatureData> _data;
    FloatStatsModel _energy;
    bool _isClosed = false;
    engine::Subscription _energySubscription;
};

}  // namespace game
