#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/gameplay/hud/UIPlayerDamageView.h"

namespace game {

// Flashes the overlay on every hit and keeps the low-health flicker running while health is at
// or below the low threshold. While the flicker runs hits do not flash.
class UIPlayerDamagePresenter final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<UIPlayerDamageView, IPlayerFacade, PlayerStatsData>;

    UIPlayerDamagePresenter(std::shared_ptr<UIPlayerDamageView> view,
                            std::shared_ptr<IPlayerFacade> playerFacade,
                            std::shared_ptr<PlayerStatsData> playerStatsData);

    void Dispose() override { _subscriptions.clear(); }

private:
    void OnPlayerHealthChanged(IStats<float>& health);
    void OnPlayerDamaged();

    std::shared_ptr<UIPlayerDamageView> _view;
    std::shared_ptr<IPlayerFacade> _playerFacade;
    std::shared_ptr<PlayerStatsData> _playerStatsData;
    bool _healthAlertStarted = false;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
