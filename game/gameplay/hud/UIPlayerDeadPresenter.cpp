/*
 * Shows the death screen with the choices open at that moment and carries out the one taken. A tap
 * passes IsAwaitingChoice, then an advert is shown, and the revival or defeat happens in the
 * advert's callback, which may come much later. The dead and choice flags, set anew at each death,
 * link these steps, and the weak flag cuts off callbacks after Dispose.
 */
#include "game/gameplay/hud/UIPlayerDeadPresenter.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

namespace {

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Without a stat the label is left as it was, not emptied.
void SetText(engine::ui::Text* text, const std::shared_ptr<IntStatsModel>& stat) {
    if (text && stat)
        text->SetText(
            LnFormat::CurrentMaxIntValues(static_cast<float>(stat->value), static_cast<float>(stat->max)));
}

}  // namespace

UIPlayerDeadPresenter::UIPlayerDeadPresenter(std::shared_ptr<UIPlayerDeadView> view,
                                             std::shared_ptr<IPlayerFacade> playerFacade,
                                             std::shared_ptr<AdvertsService> advertsService)
    : _view(std::move(view)),
      _playerFacade(std::move(playerFacade)),
      _advertsService(std::move(advertsService)) {
    _subscriptions.push_back(_playerFacade->OnDeadEvent().Connect(this, &UIPlayerDeadPresenter::OnDead));
    _subscriptions.push_back(_playerFacade->OnAliveEvent().Connect(this, &UIPlayerDeadPresenter::OnAlive));
    if (engine::ui::Button* button = _view->ContinueButton())
        _subscriptions.push_back(
            button->OnClick.Connect(this, &UIPlayerDeadPresenter::OnLoseAdrenalineSelected));
    if (engine::ui::Button* button = _view->GameOverButton())
        _subscriptions.push_back(button->OnClick.Connect(this, &UIPlayerDeadPresenter::OnDefeatSelected));
    if (engine::ui::Button* button = _view->RespawnButton())
        _subscriptions.push_back(button->OnClick.Connect(this, &UIPlayerDeadPresenter::OnLoseLifeSelected));
}

UIPlayerDeadPresenter::~UIPlayerDeadPresenter() { Dispose(); }

void UIPlayerDeadPresenter::Dispose() {
    _subscriptions.clear();
    _alive.reset();
}

void UIPlayerDeadPresenter::OnDead() {
    const std::shared_ptr<PlayerPresenter> presenter = _playerFacade->GetPlayerPresenter();
    if (!presenter || _view->IsDestroyed()) return;
    const ContainerModel& stats = presenter->Model->stats;
    const std::shared_ptr<IntStatsModel> lives =
        ContainerExtensions::HasLives(stats) ? ContainerExtensions::GetLives(stats) : nullptr;
    const std::shared_ptr<IntStatsModel>& adrenaline = presenter->GetAdrenaline();
    const int32_t livesLeft = lives ? lives->value : 0;
    // Worked out once per death, so an advert that becomes available while the screen is up does
    // not add the continue choice.
    const bool canContinue = adrenaline && adrenaline->value >= 1 && _advertsService->IsRewardedAvailable();
    _isDead = true;
    _choiceMade = false;
    // Respawn and continue may stand side by side, while game over appears only when both are out.
    // With 2 lives and a possible continue both are offered; with 0 lives and a possible continue,
    // only continue; with 0 lives and none, only game over.
    SetActive(_view->DecisionLoseLife(), livesLeft > 0);
    SetActive(_view->DecisionGameOver(), livesLeft <= 0 && !canContinue);
    SetActive(_view->DecisionLoseAdrenaline(), canContinue);
    SetText(_view->LivesCount(), lives);
    SetText(_view->AdrenalineCount(), adrenaline);
    _view->Show();
}

void UIPlayerDeadPresenter::OnAlive() {
    _isDead = false;
    if (!_view->IsDestroyed()) _view->Hide();
}

// The player's own state is asked as well as the flags, so a player who is no longer dead gets no
// further choice.
bool UIPlayerDeadPresenter::IsAwaitingChoice() const {
    if (!_isDead || _choiceMade) return false;
    const std::shared_ptr<PlayerPresenter> presenter = _playerFacade->GetPlayerPresenter();
    return presenter && presenter->IsDead();
}

void UIPlayerDeadPresenter::OnLoseLifeSelected() {
    if (!IsAwaitingChoice()) return;
    // Set before the advert is requested, so a second tap while it is showing is refused.
    _choiceMade = true;
    std::weak_ptr<bool> alive = _alive;
    _advertsService->ShowInterstitial([this, alive] {
        if (!alive.expired()) LoseLife();
    });
}

// Unlike the other two choices, this does not mark the choice as made: that waits for the reward,
// so the buttons keep working if none is paid.
void UIPlayerDeadPresenter::OnLoseAdrenalineSelected() {
    if (!IsAwaitingChoice()) return;
    std::weak_ptr<bool> alive = _alive;
    _advertsService->ShowRewarded([this, alive] {
        if (!alive.expired()) LoseAdrenaline();
    });
}

void UIPlayerDeadPresenter::OnDefeatSelected() {
    if (!IsAwaitingChoice()) return;
    _choiceMade = true;
    std::weak_ptr<bool> alive = _alive;
    _advertsService->ShowInterstitial([this, alive] {
        if (!alive.expired()) Defeat();
    });
}

void UIPlayerDeadPresenter::LoseLife() {
    const std::shared_ptr<PlayerPresenter> presenter = _playerFacade->GetPlayerPresenter();
    // IsAwaitingChoice cannot be used here, because the tap already marked the choice as made and
    // it would refuse. Only the player still being dead is tested.
    if (!_isDead || !presenter || !presenter->IsDead()) return;
    _playerFacade->AliveLoseLife();
    _loseLifeEvent.Raise();
}

void UIPlayerDeadPresenter::LoseAdrenaline() {
    // The reward may come after another choice was carried out.
    if (!IsAwaitingChoice()) return;
    _choiceMade = true;
    _playerFacade->AliveLoseAdrenaline();
    _loseAdrenalineEvent.Raise();
}

// Listeners are told first and the facade acts after, the reverse of the two revivals, which raise
// their event once the player has been revived.
void UIPlayerDeadPresenter::Defeat() {
    _defeatEvent.Raise();
    _playerFacade->Defeat();
}

}  // namespace game
