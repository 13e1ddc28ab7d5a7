/*
 * Answers what a character's capsule touches. Overlap records a snapshot of triggers, and the
 * water, zone and index lookups read only that, so they are as fresh as the last Overlap call. The
 * blocking and interaction tests query anew each time and share one scratch buffer. When the motor
 * is gone, each query reports nothing.
 */
#include "game/characters/motor/CharacterCasts.h"

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/scene/GameObject.h"
#include "game/characters/motor/CharacterControllerData.h"

namespace game {

using engine::physics::Collider;
using engine::physics::QueryTriggerInteraction;

// The data is kept by reference and must outlive this object; the motor is held through a Ref and
// checked before each query.
CharacterCasts::CharacterCasts(engine::motor::CharacterMotor& motor, const CharacterControllerData& data)
    : _motor(motor), _data(data) {}

void CharacterCasts::EnableOverlapProcessing() {
    // Starts empty: triggers appear only with the next Overlap.
    _triggerCount = 0;
    _disableOverlap = false;
}

void CharacterCasts::DisableOverlapProcessing() {
    _disableOverlap = true;
    // Makes the lookups find nothing at once, without waiting for the next Overlap.
    _triggerCount = 0;
}

void CharacterCasts::Overlap() {
    // Cleared before the early returns, so a disabled step or a missing motor leaves no triggers
    // from an earlier one.
    _triggerCount = 0;
    if (_disableOverlap) return;
    engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor) return;
    std::array<Collider*, TriggerCapacity> found{};
    _triggerCount = motor->CharacterOverlap(motor->TransientPosition(), motor->TransientRotation(), found,
                                            _data.triggerLayer, QueryTriggerInteraction::Collide);
    // Runs over the whole capacity to clear unused slots: with one hit, slot 0 is set and slots 1
    // and 2 become null.
    for (int i = 0; i < TriggerCapacity; ++i)
        _triggerColliders[static_cast<size_t>(i)] =
            i < _triggerCount ? found[static_cast<size_t>(i)] : nullptr;
}

bool CharacterCasts::HasCollisionOverlap() {
    engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor) return false;
    return motor->CharacterOverlap(motor->TransientPosition(), motor->TransientRotation(), _bufferColliders,
                                   motor->CollidableLayers(), QueryTriggerInteraction::Ignore) > 0;
}

Collider* CharacterCasts::FirstInteraction() {
    engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor) return nullptr;
    const int count =
        motor->CharacterOverlap(motor->TransientPosition(), motor->TransientRotation(), _bufferColliders,
                                _data.interactionLayer, QueryTriggerInteraction::Collide);
    // First in the order the query filled the buffer; nothing here sorts by distance. The next
    // query overwrites the buffer.
    return count > 0 ? _bufferColliders[0] : nullptr;
}

Collider* CharacterCasts::TriggerCollider(int index) const {
    if (index < 0 || index >= _triggerCount) return nullptr;
    return _triggerColliders[static_cast<size_t>(index)].Get();
}

Collider* CharacterCasts::WaterCollider() const {
    for (int i = 0; i < _triggerCount; ++i) {
        Collider* c = _triggerColliders[static_cast<size_t>(i)].Get();
        // Tests equality, not a shared bit, so the water mask must hold exactly one layer: layer 4
        // gives 16, which matches a mask of 16 but not 48.
        if (c && engine::physics::LayerBit(c->GetGameObject().GetLayer()) == _data.waterLayer) return c;
    }
    return nullptr;
}

Collider* CharacterCasts::TryEnterWaterZone(const engine::Vector3& referencePosition) {
    Collider* water = WaterCollider();
    if (!water) return nullptr;
    return IsInside(*water, referencePosition) ? water : nullptr;
}

bool CharacterCasts::TryExitWaterZone(const engine::Vector3& referencePosition) {
    Collider* water = WaterCollider();
    // False therefore covers two cases: no water is recorded, or the point is still inside it.
    if (!water) return false;
    return !IsInside(*water, referencePosition);
}

bool CharacterCasts::IsInside(const Collider& collider, const engine::Vector3& point) {
    // The squared limit of 1e-10 is a distance of 0.00001: a point 0.001 away gives 1e-6 and is
    // outside, one 0.000001 away gives 1e-12 and counts as inside.
    return engine::vec::SqrMagnitude(collider.ClosestPoint(point) - point) < InsideEpsilonSq;
}

}  // namespace game
