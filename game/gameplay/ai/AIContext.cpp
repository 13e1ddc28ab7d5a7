/*
 * Answers the agents' questions about players by scanning or searching the shared player map on
 * each call. Positions and health are read live from the presenters, so nothing here goes stale
 * between frames.
 */
#include "game/gameplay/ai/AIContext.h"

#include "engine/math/Math.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitView.h"

namespace game {

const std::vector<UnitView*>& AIContext::GetTargets(const engine::Vector3& position, float searchDistance) {
    _buffer.clear();
    for (const auto& [view, presenter] : _players) {
        UnitView* unit = presenter->GetView();
        // A registered player may have no view at the moment; it is skipped, not treated as an
        // error.
        if (!unit) continue;
        if (engine::vec::Distance(position, unit->GetPosition()) <= searchDistance) _buffer.push_back(unit);
    }
    return _buffer;
}

UnitView* AIContext::GetClosestTarget(const engine::Vector3& position) const {
    UnitView* closest = nullptr;
    float closestDistance = 0.0f;
    for (const auto& [view, presenter] : _players) {
        UnitView* unit = presenter->GetView();
        if (!unit) continue;
        const float distance = engine::vec::Distance(position, unit->GetPosition());
        // The null test accepts the first unit whatever its distance, as closestDistance starts at
        // 0. Distances 5, 3, 3 then pick the third.
        if (!closest || distance <= closestDistance) {
            closest = unit;
            closestDistance = distance;
        }
    }
    return closest;
}

bool AIContext::IsAlive(const UnitView* unit) const {
    if (!unit || unit->IsDestroyed()) return false;
    const std::shared_ptr<PlayerPresenter>* presenter = _players.Find(unit);
    // The entry counts only while its presenter still shows this very unit.
    if (!presenter || (*presenter)->GetView() != unit) return false;
    const ContainerModel& stats = (*presenter)->GetModel()->stats;
    // Must precede GetHealth below; a player without a health stat counts as not alive.
    if (!ContainerExtensions::HasHealth(stats)) return false;
    return !ContainerExtensions::GetHealth(stats)->IsMin();
}

}  // namespace game
