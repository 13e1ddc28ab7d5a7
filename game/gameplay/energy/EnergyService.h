#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/gameplay/energy/IEnergyService.h"
#include "game/gameplay/game/GameService.h"

namespace game {

// The energy capacity of items, carried in the maximum of the game-level "energy" stat.
class EnergyService final : public IEnergyService, public IEnergyServiceData, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<GameService>;

    explicit EnergyService(std::shared_ptr<GameService> gameService);

    engine::Event<FloatStatsModel&>& OnMaximumEnergyChangedEvent() override {
        return _onMaximumEnergyChangedEvent;
    }
    IStats<float>& GetEnergy() override { return *_energy; }

    EnergyModel GetData() const override { return EnergyModel{_energy}; }
    // A model without a stat changes nothing.
    void SetData(const EnergyModel& model) override;

    void Dispose() override { _maximumChanged.Reset(); }

private:
    void OnMaximumChanged(IStats<float>& stat);

    std::shared_ptr<FloatStatsModel> _energy;
    engine::Event<FloatStatsModel&> _onMaximumEnergyChangedEvent;
    engine::Subscription _maximumChanged;
};

}  // namespace game
