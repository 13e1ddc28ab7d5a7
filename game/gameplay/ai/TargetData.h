/*
 * Holds a reference to a unit, the attacker and suspicious marks, and the times that go with them.
 * Nothing here reads a clock or decides when a mark changes; callers pass in the time and the
 * damage. The two marks are independent, so a unit can carry both at once.
 */
#pragma once

#include "engine/scene/Ref.h"
#include "game/core/units/UnitView.h"

namespace game {

// What one monster remembers of one unit it noticed.
class TargetData {
public:
    // Detection and last sighting start at the same time, yet the visible flag stays false until
    // SetVisibleState sets it.
    TargetData(UnitView& unit, float time) : _unit(&unit), _time(time), _lastVisibleTime(time) {}

    void MakeAttacker(float time, float damage) {
        _isAttacker = true;
        _lastAttackTime = time;
        // Damage adds up while the time is overwritten: hits of 10 and then 5 leave 15 and the
        // later time.
        _takenDamage += damage;
    }
    // Keeps the time of a mark already set.
    void MakeSuspicious(float time) {
        if (_isSuspicious) return;
        _isSuspicious = true;
        _suspiciousDetectionTime = time;
    }
    void ClearSuspicious() {
        _isSuspicious = false;
        _suspiciousDetectionTime = 0.0f;
    }
    // Drops the damage sum too, so a later attack counts from zero.
    void ClearAttacker() {
        _isAttacker = false;
        _lastAttackTime = 0.0f;
        _takenDamage = 0.0f;
    }

    // Null once the unit's object is destroyed.
    UnitView* GetUnit() const { return _unit.Get(); }
    float GetDetectionTime() const { return _time; }
    bool IsAttacker() const { return _isAttacker; }
    float GetLastAttackTime() const { return _lastAttackTime; }
    float GetLastVisibleTime() const { return _lastVisibleTime; }
    float GetTakenDamage() const { return _takenDamage; }
    bool IsSuspicious() const { return _isSuspicious; }
    // Reads 0 while the mark is not set, so check IsSuspicious first.
    float GetSuspiciousDetectionTime() const { return _suspiciousDetectionTime; }
    bool IsVisible() const { return _isVisible; }

    void UpdateLastVisibleTime(float time) { _lastVisibleTime = time; }
    void SetVisibleState(bool visible) { _isVisible = visible; }

private:
    engine::Ref<UnitView> _unit;
    float _time = 0.0f;
    bool _isSuspicious = false;
    float _suspiciousDetectionTime = 0.0f;
    bool _isAttacker = false;
    float _lastAttackTime = 0.0f;
    float _takenDamage = 0.0f;
    float _lastVisibleTime = 0.0f;
    bool _isVisible = false;
};

}  // namespace game
