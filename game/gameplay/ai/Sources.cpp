/*
 * Works out where the actions should go, flee from or look, afresh at each call so that moving
 * transforms and agents are tracked. The waypoint source also keeps a place in its route: Set
 * copies the points and picks the first index, and each draw moves it on.
 */
#include "game/gameplay/ai/Sources.h"

#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "game/gameplay/ai/AIAgent.h"

namespace game {

// The cache is refreshed only here, so once the transform is gone the result is where it stood at
// the last call, not where it was destroyed.
engine::Vector3 TransformPositionSource::GetPosition() const {
    if (engine::Transform* source = _source.Get()) _lastPosition = source->GetPosition();
    return _lastPosition;
}

engine::Vector3 RandomDestinationAround(const engine::Vector3& center, const MinMaxFloat& distance) {
    engine::Vector3 direction = engine::Random::Current().InsideUnitSphere();
    // Flattening comes before normalising so that the horizontal distance is the full drawn one:
    // (0.3, 0.8, 0.4) becomes (0.6, 0, 0.8), and a distance of 10 gives an offset of (6, 0, 8).
    direction.y = 0.0f;
    direction = engine::vec::Normalized(direction);
    return center + direction * distance.Rand();
}

engine::Vector3 AIAgentDestinationSource::GetNextDestination() {
    return RandomDestinationAround(_agent->GetPosition(), _distance);
}

engine::Vector3 TransformDestinationSource::GetNextDestination() {
    if (engine::Transform* target = _target.Get()) _lastCenter = target->GetPosition();
    return RandomDestinationAround(_lastCenter, _distance);
}

void WaypointsDestinationSource::Set(const std::vector<engine::Vector3>& positions, WaypointsOrder order) {
    _order = order;
    _positions.assign(positions.begin(), positions.end());
    _length = static_cast<int32_t>(_positions.size());
    switch (_order) {
        case WaypointsOrder::Reverse:
            _index = _length - 1;
            break;
        case WaypointsOrder::Random:
            _index = engine::Random::Current().Range(0, _length);
            break;
        default:
            _index = 0;
            break;
    }
}

// Returns the current point, then moves the index on for the next call. A reversed route of three
// gives points 2, 1 and 0, then wraps from -1 to 2; a random one can give the same point twice
// running.
engine::Vector3 WaypointsDestinationSource::GetNextDestination() {
    if (_length <= 0) return engine::Vector3{0.0f, 0.0f, 0.0f};
    if (_index < 0 || _index >= _length) _index = 0;
    const engine::Vector3 destination = _positions[static_cast<size_t>(_index)];
    switch (_order) {
        case WaypointsOrder::Reverse:
            --_index;
            break;
        case WaypointsOrder::Random:
            _index = engine::Random::Current().Range(0, _length);
            break;
        default:
            ++_index;
            break;
    }
    if (_index >= _length) _index = 0;
    if (_index < 0) _index = _length - 1;
    return destination;
}

engine::Vector3 TransformThreatSource::GetPosition() const {
    if (engine::Transform* threat = _threat.Get()) _lastPosition = threat->GetPosition();
    return _lastPosition;
}

engine::Vector3 TransformRotationSource::GetLookVector() const {
    engine::Transform* target = _target.Get();
    if (!target) return engine::Vector3{0.0f, 0.0f, 0.0f};
    const engine::Vector3 look = target->GetPosition() - _agent->GetPosition();
    return _isAway ? -look : look;
}

engine::Vector3 Vector3RotationSource::GetLookVector() const {
    const engine::Vector3 look = _position - _agent->GetPosition();
    return _isAway ? -look : look;
}

}  // namespace game
