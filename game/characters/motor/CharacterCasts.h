#pragma once

#include <array>

#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterControllerData;

// The overlap queries of a body, all made with its capsule at the motor's transient pose and
// never seeing that capsule itself: the triggers touched this step, water, and blocking
// geometry. The buffers are allocated once per body and reused.
class CharacterCasts {
public:
    static constexpr int TriggerCapacity = 3;
    static constexpr int BufferCapacity = 8;
    // Closer than this (squared) the reference point is on or inside the water.
    static constexpr float InsideEpsilonSq = 1e-10f;
    // Whether the point lies in the collider (its closest point is the point itself).
    static bool IsInside(const engine::physics::Collider& collider, const engine::Vector3& point);

    CharacterCasts(engine::motor::CharacterMotor& motor, const CharacterControllerData& data);

    void EnableOverlapProcessing();
    void DisableOverlapProcessing();
    bool IsOverlapProcessingDisabled() const { return _disableOverlap; }

    // Records up to three triggers on the data's trigger layers touched by the capsule; the
    // rest are not seen this step.
    void Overlap();
    // Whether the capsule overlaps anything the motor collides with (standing up from a
    // crouch is refused then).
    bool HasCollisionOverlap();
    // The recorded water trigger when the reference point lies inside it, else none.
    engine::physics::Collider* TryEnterWaterZone(const engine::Vector3& referencePosition);
    // Whether a water trigger is recorded and the reference point lies outside it.
    bool TryExitWaterZone(const engine::Vector3& referencePosition);
    // Whether one of the recorded triggers passes `belongsToZone` (the unit-subcategory test
    // of the zone systems); false while none is recorded.
    template <class Predicate>
    bool CastZone(Predicate&& belongsToZone) const {
        for (int i = 0; i < _triggerCount; ++i)
            if (engine::physics::Collider* c = _triggerColliders[static_cast<size_t>(i)].Get())
                if (belongsToZone(*c)) return true;
        return false;
    }

    // The ladder component T (the ladder Part's type) of the first collider on the data's
    // interaction layers the capsule touches, triggers included; none when nothing is
    // touched or that collider has no T.
    template <class T>
    T* TryGetLadder() {
        engine::physics::Collider* first = FirstInteraction();
        return first ? first->GetComponent<T>() : nullptr;
    }

    int TriggerCount() const { return _triggerCount; }
    // A recorded trigger, none once it is destroyed.
    engine::physics::Collider* TriggerCollider(int index) const;
    // The first recorded trigger whose object's layer, as a one-layer mask, is the water mask.
    engine::physics::Collider* WaterCollider() const;

private:
    engine::physics::Collider* FirstInteraction();

    engine::Ref<engine::motor::CharacterMotor> _motor;
    const CharacterControllerData& _data;
    std::array<engine::physics::Collider*, BufferCapacity> _bufferColliders{};
    std::array<engine::Ref<engine::physics::Collider>, TriggerCapacity> _triggerColliders;
    int _triggerCount = 0;
    bool _disableOverlap = false;
};

}  // namespace game
