/*
 * Runs a flight as a series of legs: each is a path away from the threat, requested from the
 * agent's seeker and handed to the follow action to walk. A start call picks the threat source and
 * distance; after that Process drives the follow action itself and decides when to ask for a new
 * leg or stop.
 */
#include "game/gameplay/ai/FleeAction.h"

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIPathfinding.h"
#include "game/gameplay/ai/AITypes.h"
#include "game/gameplay/ai/FollowAction.h"

namespace game {

FleeAction::FleeAction(AIAgent& agent, FollowAction& followAction)
    : _agent(agent),
      _followAction(followAction),
      _checkThreatRate(agent.GetData().fleeCheckRate),
      _nextPositionDistance(agent.GetData().fleeNextPositionDistance) {}

void FleeAction::StartFlee(const engine::Vector3& threatPosition, float distance) {
    _vectorSource.Set(threatPosition);
    _threatSource = &_vectorSource;
    _distance = distance;
    _isFinite = true;
    Finished = false;
}

void FleeAction::StartFlee(engine::Transform& threat, float distance) {
    _transformSource.Set(threat);
    _threatSource = &_transformSource;
    _distance = distance;
    _isFinite = distance > 0.0f;
    Finished = false;
}

void FleeAction::Process() {
    if (!_threatSource) return;
    if (!_threatSource->HasTarget()) {
        Finished = true;
        return;
    }
    // Runs before the checks below, so a leg that ends in this frame is replaced in the same
    // frame.
    if (!_followAction.IsFinished()) _followAction.Execute();
    const float now = engine::Time::GameTime();
    // With a rate of 0.5 and a check at 10.0, the next one waits until 10.5 unless the leg ends
    // sooner. Before the first check the time is 0 and nothing waits.
    if (_lastCheckTime > 0.0f && now < _lastCheckTime + _checkThreatRate && !_followAction.IsFinished())
        return;
    if (_isFinite && engine::vec::Distance(_agent.GetPosition(), _threatSource->GetPosition()) > _distance) {
        Finished = true;
        return;
    }
    _lastCheckTime = now;
    UpdateFleePath();
}

void FleeAction::UpdateFleePath() {
    IAISeeker* seeker = _agent.GetSeeker();
    if (!seeker) return;
    const int32_t searchLength = engine::Mathf::CeilToInt(
        _nextPositionDistance * static_cast<float>(PathfinderConstants::CostPerMeter));
    AIPath& path = seeker->CreateFleePath(_agent.GetPosition(), _threatSource->GetPosition(), searchLength,
                                          PathfinderConstants::MaxSpread, 1.0f);
    _followAction.StartFollow(path);
}

}  // namespace game
