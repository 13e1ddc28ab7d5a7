#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "harness/PhysicsScene.h"

namespace motortest {

using engine::Quaternion;
using engine::Vector3;
using engine::motor::CharacterMotor;
using engine::physics::Collider;
namespace vec = engine::vec;

// A plain walker: on stable ground it moves at `desired` along the ground, in the air it
// keeps `desired` horizontally (or, without a wish, the velocity it has) and falls. It counts grounding
// changes and notes every callback, so that tests can check what the motor asked and when.
class Walker final : public engine::motor::ICharacterMotorController {
public:
    explicit Walker(CharacterMotor& m) : motor(m) { motor.SetController(this); }
    ~Walker() override {
        if (motor.GetController() == this) motor.SetController(nullptr);
    }

    CharacterMotor& motor;
    Vector3 desired{0.0f, 0.0f, 0.0f};
    Vector3 gravity{0.0f, -30.0f, 0.0f};
    // Added to the velocity once, at the next update (a jump).
    Vector3 impulse{0.0f, 0.0f, 0.0f};
    std::vector<std::string>* calls = nullptr;
    std::function<bool(const Collider&)> valid;
    int landed = 0;
    int left = 0;
    int hits = 0;
    bool everStableWhileAbove = false;

    void BeforeCharacterUpdate(float) override { Note("before"); }
    void PostGroundingUpdate(float) override {
        Note("grounding");
        const bool now = motor.Grounding().isStableOnGround;
        const bool before = motor.PreviousGrounding().isStableOnGround;
        if (now && !before) ++landed;
        if (!now && before) ++left;
    }
    void UpdateRotation(Quaternion&, float) override { Note("rotation"); }
    void UpdateVelocity(Vector3& velocity, float deltaTime) override {
        Note("velocity");
        const auto& ground = motor.Grounding();
        if (ground.isStableOnGround && !motor.MustUnground()) {
            velocity =
                motor.GetDirectionTangentToSurface(desired, ground.groundNormal) * vec::Magnitude(desired);
        } else {
            if (desired != vec::Zero) {
                velocity.x = desired.x;
                velocity.z = desired.z;
            }
            velocity += gravity * deltaTime;
        }
        if (impulse != vec::Zero) {
            velocity += impulse;
            impulse = vec::Zero;
            motor.ForceUnground();
        }
    }
    void OnMovementHit(Collider&, const Vector3&, const Vector3&,
                       engine::motor::HitStabilityReport&) override {
        Note("hit");
        ++hits;
    }
    void AfterCharacterUpdate(float) override { Note("after"); }
    bool IsColliderValidForCollisions(const Collider& collider) override { return !valid || valid(collider); }

private:
    void Note(const char* what) {
        if (calls) calls->push_back(what);
    }
};

// A character body (default capsule: radius 0.5, height 2, standing on its origin).
inline CharacterMotor& Body(const Vector3& position, const std::string& name = "Body") {
    return harness::Object(name, position).AddComponent<CharacterMotor>();
}

// Where a body standing on ground whose top is at `top` rests.
constexpr float RestingHeight(float top = 0.0f) { return top + CharacterMotor::SkinWidth; }

}  // namespace motortest
