#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/ai/AIAgentTypes.h"
#include "game/core/utils/MinMax.h"

namespace game {

class AIAgent;

// What the actions aim at. A source that follows a transform reports when that transform is
// gone (HasTarget false); the action using it then ends instead of aiming at a stale point.
// The actions keep one source of each kind and re-aim it on every start, so restarting an action
// allocates nothing.

// Where the follow action goes.
class IPositionSource {
public:
    virtual ~IPositionSource() = default;
    virtual engine::Vector3 GetPosition() const = 0;
    virtual bool IsFinite() const = 0;
    virtual bool HasTarget() const { return true; }
};

class TransformPositionSource final : public IPositionSource {
public:
    void Set(engine::Transform& source) { _source = &source; }
    // The last known position once the transform is gone.
    engine::Vector3 GetPosition() const override;
    bool IsFinite() const override { return false; }
    bool HasTarget() const override { return _source != nullptr; }

private:
    engine::Ref<engine::Transform> _source;
    mutable engine::Vector3 _lastPosition{0.0f, 0.0f, 0.0f};
};

class Vector3PositionSource final : public IPositionSource {
public:
    void Set(const engine::Vector3& position) { _position = position; }
    engine::Vector3 GetPosition() const override { return _position; }
    bool IsFinite() const override { return true; }

private:
    engine::Vector3 _position{0.0f, 0.0f, 0.0f};
};

// Where the wander action goes next.
class IDestinationSource {
public:
    virtual ~IDestinationSource() = default;
    virtual engine::Vector3 GetNextDestination() = 0;
    virtual bool HasTarget() const { return true; }
};

// A random point at a distance drawn from the range around the centre, at the centre's height.
engine::Vector3 RandomDestinationAround(const engine::Vector3& center, const MinMaxFloat& distance);

class AIAgentDestinationSource final : public IDestinationSource {
public:
    void Set(AIAgent& agent, const MinMaxFloat& distance) {
        _agent = &agent;
        _distance = distance;
    }
    engine::Vector3 GetNextDestination() override;

private:
    AIAgent* _agent = nullptr;
    MinMaxFloat _distance;
};

class TransformDestinationSource final : public IDestinationSource {
public:
    void Set(engine::Transform& target, const MinMaxFloat& distance) {
        _target = &target;
        _distance = distance;
    }
    engine::Vector3 GetNextDestination() override;
    bool HasTarget() const override { return _target != nullptr; }

private:
    engine::Ref<engine::Transform> _target;
    MinMaxFloat _distance;
    engine::Vector3 _lastCenter{0.0f, 0.0f, 0.0f};
};

class Vector3DestinationSource final : public IDestinationSource {
public:
    void Set(const engine::Vector3& position, const MinMaxFloat& distance) {
        _position = position;
        _distance = distance;
    }
    engine::Vector3 GetNextDestination() override { return RandomDestinationAround(_position, _distance); }

private:
    engine::Vector3 _position{0.0f, 0.0f, 0.0f};
    MinMaxFloat _distance;
};

// Walks a route in a loop. The wander state never hands over a route without points; one
// yields the origin rather than reading outside the list.
class WaypointsDestinationSource final : public IDestinationSource {
public:
    void Set(const std::vector<engine::Vector3>& positions, WaypointsOrder order);
    engine::Vector3 GetNextDestination() override;
    int32_t GetIndex() const { return _index; }

private:
    WaypointsOrder _order = WaypointsOrder::Direct;
    std::vector<engine::Vector3> _positions;
    int32_t _length = 0;
    int32_t _index = 0;
};

// What the flee action runs from.
class IThreatSource {
public:
    virtual ~IThreatSource() = default;
    virtual engine::Vector3 GetPosition() const = 0;
    virtual bool HasTarget() const { return true; }
};

class TransformThreatSource final : public IThreatSource {
public:
    void Set(engine::Transform& threat) { _threat = &threat; }
    engine::Vector3 GetPosition() const override;
    bool HasTarget() const override { return _threat != nullptr; }

private:
    engine::Ref<engine::Transform> _threat;
    mutable engine::Vector3 _lastPosition{0.0f, 0.0f, 0.0f};
};

class Vector3ThreatSource final : public IThreatSource {
public:
    void Set(const engine::Vector3& threatPosition) { _threatPosition = threatPosition; }
    engine::Vector3 GetPosition() const override { return _threatPosition; }

private:
    engine::Vector3 _threatPosition{0.0f, 0.0f, 0.0f};
};

// Where the monster looks: towards (or away from) the target, not normalised, height kept.
class IRotationSource {
public:
    virtual ~IRotationSource() = default;
    virtual engine::Vector3 GetLookVector() const = 0;
    virtual bool HasTarget() const { return true; }
};

class TransformRotationSource final : public IRotationSource {
public:
    void Set(AIAgent& agent, engine::Transform& target, bool isAway) {
        _agent = &agent;
        _target = &target;
        _isAway = isAway;
    }
    engine::Vector3 GetLookVector() const override;
    bool HasTarget() const override { return _target != nullptr; }

private:
    AIAgent* _agent = nullptr;
    engine::Ref<engine::Transform> _target;
    bool _isAway = false;
};

class Vector3RotationSource final : public IRotationSource {
public:
    void Set(AIAgent& agent, const engine::Vector3& position, bool isAway) {
        _agent = &agent;
        _position = position;
        _isAway = isAway;
    }
    engine::Vector3 GetLookVector() const override;

private:
    AIAgent* _agent = nullptr;
    engine::Vector3 _position{0.0f, 0.0f, 0.0f};
    bool _isAway = false;
};

}  // namespace game
