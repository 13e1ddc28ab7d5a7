#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/hud/UIPlayerStatsView.h"

namespace game {

// Keeps the stat bars on the local player's health, oxygen and stamina, and the energy bar on
// the current item's energy while it has any.
class UIPlayerStatsPresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<UIPlayerStatsView, IPlayerFacade>;

    UIPlayerStatsPresenter(std::shared_ptr<UIPlayerStatsView> view, std::shared_ptr<IPlayerFacade> player);

    void Dispose() override { _subscriptions.clear(); }

private:
    void SetupPlayerStats(const std::shared_ptr<PlayerPresenter>& presenter);
    void OnHealthChanged(IStats<float>& stats);
    void OnOxygenChanged(IStats<float>& stats);
    void OnStaminaChanged(IStats<float>& stats);
    void OnEnergyStatsInitialized(IStats<float>& stats);
    void OnEnergyStatsDisposed();
    void OnEnergyStatsChanged(IStats<float>& stats);

    std::shared_ptr<UIPlayerStatsView> _view;
    std::shared_ptr<IPlayerFacade> _player;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
