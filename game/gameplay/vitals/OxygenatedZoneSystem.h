#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/stats/BoolStatsModel.h"

namespace game {

class CharacterCasts;
class IControllerSubscriptions;

// Sets the local player's "useOxygen" from whether the body stands in an oxygenated zone, once
// per physics step before the body moves (so a change shows from the next step on).
class OxygenatedZoneSystem final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IPlayerFacade>;

    explicit OxygenatedZoneSystem(std::shared_ptr<IPlayerFacade> player);

    void Dispose() override;

private:
    void OnPlayerPresenterInitialized(const std::shared_ptr<PlayerPresenter>& presenter);
    void Release();
    void OnBeforeUpdate(float deltaTime);

    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<PlayerPresenter> _presenter;
    std::shared_ptr<BoolStatsModel> _useOxygen;
    CharacterCasts* _casts = nullptr;
    IControllerSubscriptions* _subscriptions = nullptr;
    engine::Subscription _beforeUpdate;
    std::vector<engine::Subscription> _playerSubscriptions;
};

}  // namespace game
