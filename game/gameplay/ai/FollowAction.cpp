/*
 * Turns paths into movement and look input for the agent. A start call drops the old path and
 * chooses a repath source; Process asks that source for a path at a limited rate, the seeker
 * answers through OnPathComplete, and later frames steer along the stored path. After a start, no
 * input is written until a path has arrived.
 */
#include "game/gameplay/ai/FollowAction.h"

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/core/utils/Vector3Extensions.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIPathfinding.h"

namespace game {

namespace {

engine::Vector3 NormalizedOrZero(const engine::Vector3& v) {
    return engine::vec::Magnitude(v) <= engine::vec::NormalizeEpsilon ? engine::vec::Zero
                                                                      : engine::vec::Normalized(v);
}

}  // namespace

void RepathPositionSource::Repath() { _seeker->StartPath(_agent->GetPosition(), _source->GetPosition()); }

void RepathDirectSource::Repath() {
    if (_started) return;
    _started = true;
    _seeker->StartPath(*_path);
}

FollowAction::FollowAction(AIAgent& agent)
    : _agent(agent),
      _seeker(agent.GetSeeker()),
      _minWaypointDistance(agent.GetData().followWaypointDistance),
      _stopDistance(agent.GetData().followStopDistance),
      _repathRate(agent.GetData().followRepathRate) {
    if (_seeker)
        _pathCompleteSubscription = _seeker->OnPathComplete.Connect(this, &FollowAction::OnPathComplete);
}

FollowAction::~FollowAction() { Dispose(); }

// Cancelling the pending request keeps a search for the previous goal from serving the new one,
// and the zero time drops the wait left over from the last request.
void FollowAction::Restart(bool isFinite) {
    ReleasePath();
    if (_seeker) _seeker->CancelCurrentPathRequest();
    _lastRepathTime = 0.0f;
    Finished = false;
    _isFinite = isFinite;
}

void FollowAction::StartFollow(engine::Transform& target) {
    Restart(false);
    _transformSource.Set(target);
    _source = &_transformSource;
    _followsSource = true;
    if (_seeker) {
        _repathPosition.Set(*_seeker, _agent, *_source);
        _repath = &_repathPosition;
    }
}

void FollowAction::StartFollow(const engine::Vector3& position) {
    Restart(true);
    _vectorSource.Set(position);
    _source = &_vectorSource;
    _followsSource = true;
    if (_seeker) {
        _repathPosition.Set(*_seeker, _agent, *_source);
        _repath = &_repathPosition;
    }
}

// The path is not claimed here, only once the seeker reports it complete. _source may still point
// at an earlier goal, so _followsSource is cleared to keep Process from testing it.
void FollowAction::StartFollow(AIPath& path) {
    Restart(true);
    _followsSource = false;
    if (_seeker) {
        _repathDirect.Set(*_seeker, path);
        _repath = &_repathDirect;
    }
}

void FollowAction::ReleasePath() {
    if (!_path) return;
    AIPath* path = _path;
    _path = nullptr;
    path->Release(this);
}

void FollowAction::OnPathComplete(AIPath& path) {
    path.Claim(this);
    // A failed search, or one that found nothing to walk, leaves the current path in use.
    if (path.HasError() || path.GetPoints().empty()) {
        path.Release(this);
        return;
    }
    ReleasePath();
    _path = &path;
    const engine::Vector3 position = _agent.GetPosition();
    const auto& points = path.GetPoints();
    _index = 0;
    // The last waypoint in reach wins, so a new path does not send the agent back to points it
    // already stands near. With points at 0, 1, 2 and 3 from the agent and a reach of 1.5, the
    // index becomes 1; with none in reach it stays 0.
    for (size_t i = 0; i < points.size(); ++i)
        if (Vector3Extensions::DistancePlain(points[i], position) < _minWaypointDistance)
            _index = static_cast<int32_t>(i);
}

void FollowAction::Dispose() {
    _pathCompleteSubscription.Reset();
    ReleasePath();
}

void FollowAction::Process() {
    // _repath is set only when there is a seeker, so passing this check also makes _seeker valid
    // below.
    if (!_repath) return;
    if (_followsSource && !_source->HasTarget()) {
        Finished = true;
        return;
    }
    const float now = engine::Time::GameTime();
    if (now > _lastRepathTime + _repathRate && _seeker->IsDone()) {
        _lastRepathTime = now;
        _repath->Repath();
    }
    if (!_path) return;

    const auto& points = _path->GetPoints();
    const engine::Vector3 position = _agent.GetPosition();
    const engine::Vector3 end = points.back();
    const float endDistance = Vector3Extensions::DistancePlain(position, end);
    const int32_t last = static_cast<int32_t>(points.size()) - 1;
    if (_index > last) _index = last;
    for (;;) {
        _distance = Vector3Extensions::DistancePlain(position, points[static_cast<size_t>(_index)]);
        if (_distance >= _minWaypointDistance || _index == last) break;
        ++_index;
    }

    if (endDistance > _stopDistance) {
        const engine::Vector3 toPoint = points[static_cast<size_t>(_index)] - position;
        const engine::Vector3 move = NormalizedOrZero(toPoint);
        engine::Vector3 look = move;
        // For a waypoint this near, the agent looks at the first later one at least 2 away, or at
        // the last if none is. With the current point at 1 and later ones at 1.8 and 3, it faces 3
        // while still moving to 1.
        if (engine::vec::Magnitude(toPoint) <= MinLookTargetDistance) {
            for (int32_t i = _index + 1; i <= last; ++i) {
                look = points[static_cast<size_t>(i)] - position;
                if (engine::vec::Magnitude(look) >= MinLookTargetDistance) break;
            }
        }
        _agent.SetInput(move, NormalizedOrZero(look));
    } else {
        // A transform follow does not finish here: it stands still and walks on once the end is
        // beyond the stop distance again.
        _agent.SetInput(engine::vec::Zero, NormalizedOrZero(end - position));
        if (_isFinite) Finished = true;
    }
}

}  // namespace game
