#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Test::Scripts {

// Draws, each frame, debug lines to check vector maths by eye: a ray along its forward axis
// with the hit normal and the ray projected onto the hit surface, and the cross of a
// character's velocity, up, ground normal, right and tangent axes, each taken from a transform.
class TestProjectOnPlane : public engine::Component {
public:
    // A ray from a point along a direction.
    struct Ray {
        engine::Vector3 origin{0.0f};
        engine::Vector3 direction{0.0f, 0.0f, 1.0f};
    };

    float rayLength = 10.0f;
    bool showCross = true;
    engine::Ref<engine::Transform> characterUp;
    engine::Ref<engine::Transform> velocityNormal;
    engine::Ref<engine::Transform> groundNormal;
    float crossVelocityMult = 1.0f;
    float crossUpMult = 1.0f;
    float crossGroundMult = 1.0f;
    float crossRightMult = 1.0f;
    float crossTangentMult = 1.0f;
    bool showProjectionOnPlane = false;
    float hitNormalMult = 1.0f;
    float raycastMult = 1.0f;
    float projectionMult = 1.0f;

    ENGINE_FIELDS(TestProjectOnPlane, rayLength, showCross, characterUp, velocityNormal, groundNormal,
                  crossVelocityMult, crossUpMult, crossGroundMult, crossRightMult, crossTangentMult,
                  showProjectionOnPlane, hitNormalMult, raycastMult, projectionMult)

    const engine::physics::RaycastHit& LastHit() const { return _hit; }

protected:
    void Start() override;
    void Update() override;

private:
    void DrawProjection();
    void DrawCross();

    engine::Transform* _transform = nullptr;
    engine::physics::RaycastHit _hit;
    Ray _ray;
};

}  // namespace Test::Scripts
