/*
 * Keeps handlers attached to at most one presenter at a time, the one registered for the watched
 * view. Registration binds, unregistration unbinds, and disposal leaves the register first and
 * unbinds after. Subscriptions are made with a raw this, so each Bind needs its Unbind before the
 * object goes away.
 */
#include "game/core/presenters/PlayerPresenterObserver.h"

namespace game {

PlayerPresenterObserver::PlayerPresenterObserver(std::shared_ptr<PlayerRegister> playerRegister,
                                                 UnitView& view)
    : _register(std::move(playerRegister)), _view(&view) {
    // Comes last because the register can call OnUnitRegistered from inside this call, and that
    // needs _view already set.
    _register->AddListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
}

PlayerPresenterObserver::~PlayerPresenterObserver() {
    // An observer dropped without Dispose must not stay in the register's lists.
    Dispose();
}

void PlayerPresenterObserver::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _register->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    Unbind();
}

void PlayerPresenterObserver::OnUnitRegistered(UnitView& view,
                                               const std::shared_ptr<PlayerPresenter>& presenter) {
    if (&view != _view) return;
    // Without this, a second registration of the same view would leave handlers on the earlier
    // presenter.
    Unbind();
    Bind(presenter);
}

void PlayerPresenterObserver::OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>&) {
    if (&view == _view) Unbind();
}

void PlayerPresenterObserver::Bind(const std::shared_ptr<PlayerPresenter>& presenter) {
    _presenter = presenter;
    _presenter->OnPlayerDamagedEvent.Subscribe(this, &PlayerPresenterObserver::OnPlayerDamaged);
    _presenter->OnPlayerDeadEvent.Subscribe(this, &PlayerPresenterObserver::OnPlayerDead);
    _presenter->OnPlayerAliveEvent.Subscribe(this, &PlayerPresenterObserver::OnPlayerAlive);
}

void PlayerPresenterObserver::Unbind() {
    // Nothing is bound before the first registration or after an earlier Unbind, so a repeated
    // call ends here.
    if (!_presenter) return;
    _presenter->OnPlayerDamagedEvent.Unsubscribe(this, &PlayerPresenterObserver::OnPlayerDamaged);
    _presenter->OnPlayerDeadEvent.Unsubscribe(this, &PlayerPresenterObserver::OnPlayerDead);
    _presenter->OnPlayerAliveEvent.Unsubscribe(this, &PlayerPresenterObserver::OnPlayerAlive);
    _presenter.reset();
}

}  // namespace game
