/*
 * Runs a loop of destination, walk and pause. The StartWander overloads fill one of four member
 * sources and pass it to Start, which picks the first destination; Process then drives the follow
 * action and picks the next one on arrival or when stuck. _stopTime is shared by the pause and the
 * stale check.
 */
#include "game/gameplay/ai/WanderAction.h"

#include <cmath>

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/FollowAction.h"

namespace game {

WanderAction::WanderAction(AIAgent& agent, FollowAction& followAction)
    : _agent(agent),
      _followAction(followAction),
      _staleCheckRate(agent.GetData().wanderStaleCheckRate),
      _staleThresholdDistance(agent.GetData().wanderStaleThresholdDistance) {}

void WanderAction::StartWander(const MinMaxFloat& distance, const MinMaxFloat& delay) {
    _agentSource.Set(_agent, distance);
    Start(_agentSource, delay);
}

void WanderAction::StartWander(const engine::Vector3& position, const MinMaxFloat& distance,
                               const MinMaxFloat& delay) {
    _vectorSource.Set(position, distance);
    Start(_vectorSource, delay);
}

void WanderAction::StartWander(engine::Transform& target, const MinMaxFloat& distance,
                               const MinMaxFloat& delay) {
    _transformSource.Set(target, distance);
    Start(_transformSource, delay);
}

void WanderAction::StartWander(const std::vector<engine::Vector3>& positions, WaypointsOrder order,
                               const MinMaxFloat& delay) {
    _waypointsSource.Set(positions, order);
    Start(_waypointsSource, delay);
}

void WanderAction::Start(IDestinationSource& source, const MinMaxFloat& delay) {
    _destinationSource = &source;
    _delayTime = delay;
    // Set before the destination is picked, because UpdateWanderDestination reads it; the current
    // time means no pause before the first walk.
    _stopTime = engine::Time::GameTime();
    Finished = false;
    UpdateWanderDestination();
}

void WanderAction::UpdateWanderDestination() {
    _destination = _destinationSource->GetNextDestination();
    // The stale clock starts when the pause ends, so standing still on purpose is not taken for
    // being stuck. With a pause until 13 and a rate of 2, the first check comes at 15.
    _staleCheckTime = _stopTime;
    _isStale = false;
    _lastCheckedDistance = GetDistanceToDestination();
    _followAction.StartFollow(_destination);
}

void WanderAction::UpdateStaleState(float time) {
    if (time < _staleCheckTime + _staleCheckRate) return;
    const float distance = GetDistanceToDestination();
    // Moving away counts as progress too. With a threshold of 0.5, going from 10 to 9.8 is stale,
    // while going from 10 to 11 is not.
    _isStale = std::fabs(_lastCheckedDistance - distance) < _staleThresholdDistance;
    _staleCheckTime = time;
    _lastCheckedDistance = distance;
}

float WanderAction::GetDistanceToDestination() const {
    return engine::vec::Distance(_agent.GetPosition(), _destination);
}

void WanderAction::Process() {
    if (!_destinationSource) return;
    // Tested before the pause, so a lost target ends the action even while the monster waits.
    if (!_destinationSource->HasTarget()) {
        Finished = true;
        return;
    }
    const float now = engine::Time::GameTime();
    if (now < _stopTime) return;
    if (!_followAction.IsFinished()) _followAction.Execute();
    UpdateStaleState(now);
    if (_followAction.IsFinished() || _isStale) {
        _stopTime = now + _delayTime.Rand();
        UpdateWanderDestination();
    }
}

}  // namespace game
