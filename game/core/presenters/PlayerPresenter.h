#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/routines/Routine.h"
#include "game/core/presenters/AbstractUnitPresenter.h"
#include "game/core/presenters/IDamageable.h"
#include "game/core/stats/BoolStatsModel.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/core/stats/IntStatsModel.h"
#include "game/core/units/UnitModel.h"

namespace game {

// The stats hub of one player unit: it turns health reaching its minimum and its maximum into
// the player's death and revival, takes damage, and offers the revival, reset and game-over
// operations.
class PlayerPresenter : public AbstractUnitPresenter<PlayerModel>,
                        public IDamageable,
                        public std::enable_shared_from_this<PlayerPresenter> {
public:
    // An oxygen charge began.
    engine::Event<PlayerPresenter&> OnPlayerOxygenChargedEvent;
    // Damage was taken (after any death it caused); the attacker is null for the environment.
    engine::Event<PlayerPresenter&, UnitView*, float> OnPlayerDamagedEvent;
    // The two halves of a death: the first lets listeners settle the outcome (lives,
    // adrenaline) before the second is acted on.
    engine::Event<PlayerPresenter&> OnPlayerBeforeDeadEvent;
    engine::Event<PlayerPresenter&> OnPlayerDeadEvent;
    engine::Event<PlayerPresenter&> OnPlayerAliveEvent;

    // Throws engine::KeyNotFoundException when the model lacks one of the player's stats.
    void Initialize(UnitView& view, std::shared_ptr<PlayerModel> model) override;
    void Dispose() override;

    // The body component of the unit's object. Its type belongs to the characters subsystem,
    // which names it here; null when the object carries none.
    template <class CharacterView>
    CharacterView* GetCharacterView() const {
        UnitView* view = GetView();
        return view ? view->GetComponent<CharacterView>() : nullptr;
    }

    // Restores a saved player: stamina, oxygen, lives, adrenaline and health, in that order, each
    // only when saved, through the stat's From (so with its events). Health comes last, so that a
    // saved death is told with the lives and adrenaline already restored.
    void SetData(const PlayerModel& model);

    // Raises chargeOxygen until oxygen is full or health is at its minimum, on a routine of the
    // unit's own view (it ends with that object). Nothing when oxygen is full.
    void ChargeOxygen();

    void Damage(UnitView* attacker, float amount) override;

    const std::shared_ptr<FloatStatsModel>& GetOxygen() const { return _oxygen; }
    const std::shared_ptr<FloatStatsModel>& GetStamina() const { return _stamina; }
    const std::shared_ptr<FloatStatsModel>& GetHealth() const { return _health; }
    const std::shared_ptr<IntStatsModel>& GetAdrenaline() const { return _adrenaline; }

    void IncrementOxygen(float amount) { _oxygen->Increment(amount); }
    void DecrementOxygen(float amount) { _oxygen->Decrement(amount); }
    bool IsUsingOxygen() const { return _useOxygen->value; }
    bool IsChargingOxygen() const { return _chargeOxygen->value; }
    bool IsEmptyOxygen() const { return _oxygen->IsMin(); }

    // Health, then oxygen, then stamina back to their maxima, with their events: on a dead
    // player the alive event comes while oxygen and stamina still hold their old values.
    void Alive();
    // Health, oxygen, stamina, adrenaline and lives set to their maxima without any event; the
    // dead flag stays as it is.
    void Reset();
    void Kill() { Damage(nullptr, _health->max); }
    void DecrementLives(int32_t amount) { _lives->Decrement(amount); }
    void IncrementHealth(float amount) { _health->Increment(amount); }
    void IncrementAdrenaline(int32_t amount) { _adrenaline->Increment(amount); }
    void DecrementAdrenaline(int32_t amount) { _adrenaline->Decrement(amount); }
    bool IsGameOver() const { return _lives->value <= 0 && _adrenaline->value <= 0; }
    // Lives, then adrenaline, changed to 0 with their events.
    void GameOver();
    // Reads the health stat, not whether the death was told.
    bool IsDead() const { return _health->IsMin(); }

private:
    void OnHealthMinimum(IStats<float>& health);
    void OnHealthMaximum(IStats<float>& health);
    static engine::Routine ChargeOxygenRoutine(std::weak_ptr<PlayerPresenter> presenter);

    std::shared_ptr<FloatStatsModel> _health;
    std::shared_ptr<FloatStatsModel> _oxygen;
    std::shared_ptr<FloatStatsModel> _stamina;
    std::shared_ptr<BoolStatsModel> _chargeOxygen;
    std::shared_ptr<BoolStatsModel> _useOxygen;
    std::shared_ptr<IntStatsModel> _adrenaline;
    std::shared_ptr<IntStatsModel> _lives;
    bool _isDead = false;
    engine::Subscription _deadSubscription;
    engine::Subscription _aliveSubscription;
};

}  // namespace game
