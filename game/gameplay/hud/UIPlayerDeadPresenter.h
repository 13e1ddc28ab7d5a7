#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/gameplay/hud/IPlayerDeadPresenter.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"

namespace game {

// The single-player death screen. Each death offers, from the lives and adrenaline left at
// that moment: respawn (a life, after an interstitial), continue (adrenaline, after a rewarded
// advert) or, with neither, game over (after an interstitial).
//
// One way out per death: once respawn or game over is chosen, later taps wait for the next
// death; a continue whose advert paid no reward may be tried again. A revival is carried out
// only while the player is still dead, and nothing is done once the presenter is disposed,
// so an advert closing late never spends a second life or starts a second game over.
class UIPlayerDeadPresenter final : public engine::IDisposable, public IPlayerDeadPresenter {
public:
    using Inject = engine::di::Inject<UIPlayerDeadView, IPlayerFacade, AdvertsService>;

    UIPlayerDeadPresenter(std::shared_ptr<UIPlayerDeadView> view, std::shared_ptr<IPlayerFacade> playerFacade,
                          std::shared_ptr<AdvertsService> advertsService);
    ~UIPlayerDeadPresenter() override;

    engine::Event<>& OnLoseLifeEvent() override { return _loseLifeEvent; }
    engine::Event<>& OnLoseAdrenalineEvent() override { return _loseAdrenalineEvent; }
    engine::Event<>& OnDefeatEvent() override { return _defeatEvent; }

    void Dispose() override;

private:
    void OnDead();
    void OnAlive();
    void OnLoseLifeSelected();
    void OnLoseAdrenalineSelected();
    void OnDefeatSelected();
    void LoseLife();
    void LoseAdrenaline();
    void Defeat();
    // Whether a choice may still be carried out for the death on screen.
    bool IsAwaitingChoice() const;

    std::shared_ptr<UIPlayerDeadView> _view;
    std::shared_ptr<IPlayerFacade> _playerFacade;
    std::shared_ptr<AdvertsService> _advertsService;
    engine::Event<> _loseLifeEvent;
    engine::Event<> _loseAdrenalineEvent;
    engine::Event<> _defeatEvent;
    bool _isDead = false;
    bool _choiceMade = false;
    std::vector<engine::Subscription> _subscriptions;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace game
