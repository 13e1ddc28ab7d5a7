#pragma once

#include <vector>

#include "engine/math/Types.h"
#include "game/core/utils/OrderedMap.h"
#include "game/gameplay/ai/TargetData.h"

namespace game {

class AIAgent;
class AIAgentData;
class AIContext;
class UnitView;

// One monster's memory of the units it noticed. It refreshes at most once per detection rate:
// it forgets the dead, the gone and the long unseen, lets the suspicious and attacker marks lapse
// and notices living players in range, in the field of view and in line of sight. Hits are
// recorded at once.
class AISensation {
public:
    // Added to both ends of a line-of-sight test.
    static constexpr engine::Vector3 VisibilityCheckOffset{0.0f, 0.5f, 0.0f};

    AISensation(AIAgent& agent, AIContext& context);

    // Every frame; updates when the detection rate has passed since the last update.
    void Execute();
    void UpdateTargets(float now);

    // A hit without an attacker names nobody to remember, and is ignored.
    void AddAttacker(UnitView* unitView, float damage);
    TargetData& AddTarget(UnitView& unitView);

    bool HasTarget() const { return !_targets.Empty(); }
    bool HasTarget(const UnitView* unitView) const;
    bool IsTargetVisible(const UnitView* unitView) const;
    // The line-of-sight test from the agent's position.
    bool IsTargetVisible(const engine::Vector3& agent, const UnitView& unit) const;

    // Each skips destroyed units; the later of the walk wins a tie; null when none qualifies.
    UnitView* GetClosestTarget() const;
    UnitView* GetClosestAttackerTarget() const;
    UnitView* GetClosestSuspiciousTarget() const;
    UnitView* GetClosestExpiredSuspiciousTarget() const;
    UnitView* GetMostHarmfulAttackerTarget() const;

    bool TryCleanSuspicious(TargetData& target, float distance, float now) const;
    bool TryCleanAttacker(TargetData& target, float distance, float now) const;
    bool TryCleanInvisible(TargetData& target, float now) const;

    // The target table, in the order units were noticed.
    const OrderedMap<const UnitView*, TargetData>& GetTargets() const { return _targets; }

private:
    template <class Predicate>
    UnitView* GetClosest(Predicate predicate) const;

    AIAgent& _agent;
    AIContext& _context;
    const AIAgentData& _data;
    OrderedMap<const UnitView*, TargetData> _targets;
    std::vector<const UnitView*> _buffer;
    float _rate = 0.0f;
    float _lastExecutedTime = 0.0f;
};

}  // namespace game
