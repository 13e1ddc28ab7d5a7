#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace game {

// Hands the contacts of its object's colliders on to plain listeners.
class CollisionDetectionView : public engine::Component {
public:
    engine::Event<engine::physics::Collider&> OnCollisionEnterEvent;
    engine::Event<engine::physics::Collider&> OnCollisionExitEvent;

    ENGINE_FIELDS(CollisionDetectionView)

protected:
    void OnCollisionEnter(engine::physics::Collider& other) override { OnCollisionEnterEvent.Raise(other); }
    void OnCollisionExit(engine::physics::Collider& other) override { OnCollisionExitEvent.Raise(other); }
};

// Hands what enters and leaves its object's trigger on to plain listeners (the market zone).
class TriggerDetectionView : public engine::Component {
public:
    engine::Event<engine::physics::Collider&> OnTriggerEnterEvent;
    engine::Event<engine::physics::Collider&> OnTriggerExitEvent;

    ENGINE_FIELDS(TriggerDetectionView)

protected:
    void OnTriggerEnter(engine::physics::Collider& other) override { OnTriggerEnterEvent.Raise(other); }
    void OnTriggerExit(engine::physics::Collider& other) override { OnTriggerExitEvent.Raise(other); }
};

}  // namespace game
