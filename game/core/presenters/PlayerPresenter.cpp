/*
 * Connects a player's stats to the events of dying and reviving. Initialize caches the stat
 * objects and subscribes to health; damage, healing and restoring then only change stats, and the
 * health handlers decide whether a death or revival is announced. The _isDead flag pairs those
 * announcements: a death is told once, and only a told death can be followed by a revival.
 */
#include "game/core/presenters/PlayerPresenter.h"

#include "game/core/stats/ContainerExtensions.h"

namespace game {

void PlayerPresenter::Initialize(UnitView& view, std::shared_ptr<PlayerModel> model) {
    AbstractUnitPresenter::Initialize(view, std::move(model));
    const ContainerModel& stats = Model->stats;
    _health = ContainerExtensions::GetHealth(stats);
    _oxygen = ContainerExtensions::GetOxygen(stats);
    _stamina = ContainerExtensions::GetStamina(stats);
    _chargeOxygen = ContainerExtensions::GetChargeOxygen(stats);
    _useOxygen = ContainerExtensions::GetUseOxygen(stats);
    _adrenaline = ContainerExtensions::GetAdrenaline(stats);
    _lives = ContainerExtensions::GetLives(stats);
    _deadSubscription = _health->OnMinimumEvent.Connect(this, &PlayerPresenter::OnHealthMinimum);
    _aliveSubscription = _health->OnMaximumEvent.Connect(this, &PlayerPresenter::OnHealthMaximum);
}

void PlayerPresenter::Dispose() {
    _deadSubscription.Reset();
    _aliveSubscription.Reset();
}

void PlayerPresenter::SetData(const PlayerModel& model) {
    const ContainerModel& saved = model.stats;
    // From copies into the existing stat object instead of replacing it, so the health
    // subscriptions and pointers handed out by the getters stay valid.
    if (ContainerExtensions::HasStamina(saved)) _stamina->From(*ContainerExtensions::GetStamina(saved));
    if (ContainerExtensions::HasOxygen(saved)) _oxygen->From(*ContainerExtensions::GetOxygen(saved));
    if (ContainerExtensions::HasLives(saved)) _lives->From(*ContainerExtensions::GetLives(saved));
    if (ContainerExtensions::HasAdrenaline(saved))
        _adrenaline->From(*ContainerExtensions::GetAdrenaline(saved));
    if (ContainerExtensions::HasHealth(saved)) _health->From(*ContainerExtensions::GetHealth(saved));
}

void PlayerPresenter::ChargeOxygen() {
    if (UnitView* view = GetView()) view->StartRoutine(ChargeOxygenRoutine(weak_from_this()));
}

// Holds only weak pointers across frames, so a waiting charge does not keep the presenter or its
// stats alive.
engine::Routine PlayerPresenter::ChargeOxygenRoutine(std::weak_ptr<PlayerPresenter> presenter) {
    std::weak_ptr<FloatStatsModel> oxygen;
    std::weak_ptr<FloatStatsModel> health;
    std::weak_ptr<BoolStatsModel> charging;
    {
        // The strong pointer lives only in this block and is released before the first wait.
        const std::shared_ptr<PlayerPresenter> self = presenter.lock();
        if (!self || self->_oxygen->IsMax()) co_return;
        oxygen = self->_oxygen;
        health = self->_health;
        charging = self->_chargeOxygen;
        self->_chargeOxygen->Change(true);
        self->OnPlayerOxygenChargedEvent.Raise(*self);
    }
    for (;;) {
        co_await engine::NextFrame();
        const auto o = oxygen.lock();
        const auto h = health.lock();
        // Nothing here adds oxygen; the loop checks once a frame whether the charge is over or a
        // stat is gone.
        if (!o || !h || o->IsMax() || h->IsMin()) break;
    }
    // Lowered on every exit from the loop, so an ended charge does not leave the flag raised.
    if (const auto flag = charging.lock()) flag->Change(false);
}

void PlayerPresenter::Damage(UnitView* attacker, float amount) {
    // A lethal hit runs OnHealthMinimum inside this call, so the death events come before the
    // damage event.
    _health->Decrement(amount);
    OnPlayerDamagedEvent.Raise(*this, attacker, amount);
}

void PlayerPresenter::Alive() {
    _health->Reset();
    _oxygen->Reset();
    _stamina->Reset();
}

void PlayerPresenter::Reset() {
    // Writing the fields directly bypasses the stats' events, so OnHealthMaximum does not run.
    _health->value = _health->max;
    _oxygen->value = _oxygen->max;
    _stamina->value = _stamina->max;
    _adrenaline->value = _adrenaline->max;
    _lives->value = _lives->max;
}

// Both must reach 0, because IsGameOver is false while either lives or adrenaline remain.
void PlayerPresenter::GameOver() {
    _lives->Change(0);
    _adrenaline->Change(0);
}

void PlayerPresenter::OnHealthMinimum(IStats<float>&) {
    if (_isDead) return;
    // Set before the events, so a listener that deals more damage can't start a second death.
    _isDead = true;
    OnPlayerBeforeDeadEvent.Raise(*this);
    OnPlayerDeadEvent.Raise(*this);
}

void PlayerPresenter::OnHealthMaximum(IStats<float>&) {
    // A living player healed from 80 to a maximum of 100 also gets here, and that is no revival.
    if (!_isDead) return;
    _isDead = false;
    OnPlayerAliveEvent.Raise(*this);
}

}  // namespace game
