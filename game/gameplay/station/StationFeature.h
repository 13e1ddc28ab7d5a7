#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "game/gameplay/station/DoorState.h"
#include "game/gameplay/station/IStationFeature.h"
#include "game/gameplay/station/IStationPresenter.h"
#include "game/gameplay/station/StationFeatureData.h"

namespace game {

// The station doors of the single player and the online host: owns their state, runs its
// per-frame rule and shows every change through the presenter.
class StationFeature final : public IStationFeature,
                             public engine::di::ITickable,
                             public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IStationPresenter, StationFeatureData>;

    StationFeature(std::shared_ptr<IStationPresenter> presenter, std::shared_ptr<StationFeatureData> data);
    ~StationFeature() override;

    void Open() override;
    void Close() override;
    void Tick() override;
    void Dispose() override;

    DoorState& GetDoorState() { return _doorState; }
    const DoorState& GetDoorState() const { return _doorState; }

private:
    void OnEnergyChanged(float energy);
    void OnOpenDoor();
    void OnCloseDoor();

    std::shared_ptr<IStationPresenter> _presenter;
    DoorState _doorState;
    engine::Subscription _energySubscription;
    engine::Subscription _openSubscription;
    engine::Subscription _closeSubscription;
};

}  // namespace game
