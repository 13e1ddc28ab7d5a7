/*
 * Keeps a table of noticed units current and picks units from it. Execute throttles UpdateTargets,
 * which first refreshes and prunes the known targets, then scans the context's candidates for new
 * ones. AddAttacker writes to the same table between updates. The closest-unit queries read the
 * marks left there but measure distances afresh. Keys are bare addresses, so an entry counts only
 * while its GetUnit still returns the unit.
 */
#include "game/gameplay/ai/AISensation.h"

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIContext.h"

namespace game {

// The rate is copied here, while the other limits are read from _data at each use.
AISensation::AISensation(AIAgent& agent, AIContext& context)
    : _agent(agent), _context(context), _data(agent.GetData()), _rate(_data.detectionRate) {}

void AISensation::Execute() {
    const float now = engine::Time::GameTime();
    if (now < _lastExecutedTime + _rate) return;
    _lastExecutedTime = now;
    UpdateTargets(now);
}

void AISensation::UpdateTargets(float now) {
    _buffer.clear();
    const engine::Vector3 position = _agent.GetPosition();
    for (auto& [key, target] : _targets) {
        UnitView* unit = target.GetUnit();
        if (!unit || !_context.IsAlive(unit)) {
            // Keys are only collected during the walk and removed after it, so the table does not
            // change while it is iterated.
            _buffer.push_back(key);
            continue;
        }
        const bool visible = IsTargetVisible(position, *unit);
        target.SetVisibleState(visible);
        // Must come before TryCleanInvisible, which counts from this time: a unit in sight now
        // starts its unseen span anew.
        if (visible) target.UpdateLastVisibleTime(now);
        const float distance = engine::vec::Distance(position, unit->GetPosition());
        TryCleanSuspicious(target, distance, now);
        TryCleanAttacker(target, distance, now);
        const bool forgotten = TryCleanInvisible(target, now);
        // Reads the marks as the clean-ups above left them. With a detection distance of 15, an
        // unmarked unit at 16 is dropped at once, while a suspicious one or an attacker stays. A
        // forgotten unit has just lost both marks, so it goes at any distance.
        const bool keep = target.IsSuspicious() || (distance <= _data.detectionDistance && !forgotten) ||
                          target.IsAttacker();
        if (!keep) _buffer.push_back(key);
    }
    for (const UnitView* key : _buffer) _targets.Remove(key);

    const engine::Vector3 forward = _agent.GetDirection();
    for (UnitView* candidate : _context.GetTargets(position, _data.detectionDistance)) {
        if (!_context.IsAlive(candidate)) continue;
        const engine::Vector3 toCandidate = candidate->GetPosition() - position;
        const float distance = engine::vec::Magnitude(toCandidate);
        const bool known = HasTarget(candidate);
        // A stranger beyond the ignore distance must lie within the angle off the forward
        // direction. A nearer one can be noticed from behind, and a known target is not held to
        // the angle again.
        if (!known && distance > _data.detectionIgnoreFovDistance &&
            !(engine::vec::Angle(forward, toCandidate) < _data.detectionFovAngle))
            continue;
        if (!IsTargetVisible(position, *candidate)) continue;
        TargetData& target = AddTarget(*candidate);
        if (distance <= _data.detectionCautionDistance) target.MakeSuspicious(now);
    }
}

void AISensation::AddAttacker(UnitView* unitView, float damage) {
    if (!unitView || unitView->IsDestroyed()) return;
    AddTarget(*unitView).MakeAttacker(engine::Time::GameTime(), damage);
}

TargetData& AISensation::AddTarget(UnitView& unitView) {
    if (TargetData* found = _targets.Find(&unitView)) {
        // A unit destroyed since it was noticed may have left its address to a new one.
        if (found->GetUnit() == &unitView) return *found;
        _targets.Remove(&unitView);
    }
    _targets.TryAdd(&unitView, TargetData(unitView, engine::Time::GameTime()));
    return *_targets.Find(&unitView);
}

bool AISensation::HasTarget(const UnitView* unitView) const {
    const TargetData* found = _targets.Find(unitView);
    return found && found->GetUnit() == unitView;
}

bool AISensation::IsTargetVisible(const UnitView* unitView) const {
    const TargetData* found = _targets.Find(unitView);
    return found && found->GetUnit() == unitView && found->IsVisible();
}

bool AISensation::IsTargetVisible(const engine::Vector3& agent, const UnitView& unit) const {
    if (!_data.detectionCheckVisibility) return true;
    engine::physics::RaycastHit hit;
    if (!engine::physics::Physics::Linecast(agent + VisibilityCheckOffset,
                                            unit.GetPosition() + VisibilityCheckOffset, hit,
                                            _data.detectionObstaclesLayers))
        return true;
    // The line may end on the unit's own collider, which does not hide it; a hit on anything else
    // does.
    const engine::physics::Collider* collider = hit.collider;
    return collider && collider->GetGameObject().GetComponent<UnitView>() == &unit;
}

template <class Predicate>
UnitView* AISensation::GetClosest(Predicate predicate) const {
    const engine::Vector3 position = _agent.GetPosition();
    UnitView* closest = nullptr;
    float closestDistance = 0.0f;
    for (const auto& [key, target] : _targets) {
        UnitView* unit = target.GetUnit();
        if (!unit || !predicate(target)) continue;
        const float distance = engine::vec::Distance(position, unit->GetPosition());
        // The first match is taken whatever closestDistance holds. After that an equal distance
        // replaces: 5, 3, 3 selects the third unit.
        if (!closest || distance <= closestDistance) {
            closest = unit;
            closestDistance = distance;
        }
    }
    return closest;
}

UnitView* AISensation::GetClosestTarget() const {
    return GetClosest([](const TargetData&) { return true; });
}

UnitView* AISensation::GetClosestAttackerTarget() const {
    return GetClosest([](const TargetData& target) { return target.IsAttacker(); });
}

UnitView* AISensation::GetClosestSuspiciousTarget() const {
    return GetClosest([](const TargetData& target) { return target.IsSuspicious(); });
}

UnitView* AISensation::GetClosestExpiredSuspiciousTarget() const {
    const float now = engine::Time::GameTime();
    const float duration = _data.detectionCautionDuration;
    return GetClosest([now, duration](const TargetData& target) {
        // Marked at 10 with a duration of 4, a unit qualifies from 14 on, as long as its mark is
        // still set.
        return target.IsSuspicious() && now - target.GetSuspiciousDetectionTime() >= duration;
    });
}

UnitView* AISensation::GetMostHarmfulAttackerTarget() const {
    UnitView* harmful = nullptr;
    float damage = 0.0f;
    for (const auto& [key, target] : _targets) {
        UnitView* unit = target.GetUnit();
        if (!unit || !target.IsAttacker()) continue;
        if (!harmful || target.GetTakenDamage() >= damage) {
            harmful = unit;
            damage = target.GetTakenDamage();
        }
    }
    return harmful;
}

bool AISensation::TryCleanSuspicious(TargetData& target, float distance, float now) const {
    if (!target.IsSuspicious()) return false;
    if (distance <= _data.detectionCautionDistance) return false;
    // The age of the mark chooses which pair of limits applies, and both limits of the pair must
    // be passed. Marked at 10 with a duration of 5, it is expired at 16; with expired limits of 8
    // and 6, a unit at distance 12 loses the mark then, one at distance 8 keeps it.
    const bool expired = now - target.GetSuspiciousDetectionTime() >= _data.detectionCautionDuration;
    const float keepDistance =
        expired ? _data.suspiciousExpiredInvalidationDistance : _data.suspiciousInvalidationDistance;
    const float keepTime =
        expired ? _data.suspiciousExpiredInvalidationTime : _data.suspiciousInvalidationTime;
    if (distance <= keepDistance || now < target.GetSuspiciousDetectionTime() + keepTime) return false;
    target.ClearSuspicious();
    return true;
}

bool AISensation::TryCleanAttacker(TargetData& target, float distance, float now) const {
    if (!target.IsAttacker()) return false;
    // Nearness or a recent hit alone keeps the mark. With limits of 20 and 6, an attacker at
    // distance 25 that last hit at 30 is cleared from 36 on.
    if (distance <= _data.attackerInvalidationDistance ||
        now < target.GetLastAttackTime() + _data.attackerInvalidationTime)
        return false;
    target.ClearAttacker();
    return true;
}

bool AISensation::TryCleanInvisible(TargetData& target, float now) const {
    // Being unseen for this long overrides both marks, however near the unit is or however recent
    // its hit.
    if (now < target.GetLastVisibleTime() + _data.detectionInvisibleInvalidationTime) return false;
    target.ClearSuspicious();
    target.ClearAttacker();
    return true;
}

}  // namespace game
