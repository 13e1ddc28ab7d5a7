/*
 * Draws two independent sets of debug lines from this object's position, each behind its own
 * switch. DrawProjection casts a ray and keeps the result in _hit, which LastHit exposes;
 * DrawCross builds its axes from three referenced transforms. Lengths scale with rayLength and a
 * multiplier per line, and the lines are issued again on each Update.
 */
#include "game/debug/TestProjectOnPlane.h"

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugLines.h"

namespace Test::Scripts {

namespace {
constexpr engine::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
constexpr engine::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

void TestProjectOnPlane::Start() { _transform = &GetTransform(); }

void TestProjectOnPlane::Update() {
    // Both draw methods dereference the pointer, so it is fetched here if Start has not set it
    // yet.
    if (!_transform) _transform = &GetTransform();
    if (showProjectionOnPlane) DrawProjection();
    if (showCross) DrawCross();
}

void TestProjectOnPlane::DrawProjection() {
    auto& lines = engine::render::DebugLines::Of(GetApplication());
    _ray = {_transform->GetPosition(), _transform->Forward()};
    if (engine::physics::Physics::Raycast(_ray.origin, _ray.direction, _hit, rayLength)) {
        // The vector from the origin to the hit. With rayLength 10, a hit at distance 4 and
        // multipliers of 1, the green line is 4 long and ends on the surface, while the normal is
        // drawn 10 long.
        const engine::Vector3 toHit = _ray.direction * _hit.distance;
        lines.DrawRay(_ray.origin, toHit * raycastMult, engine::color::Green);
        lines.DrawRay(_hit.point, _hit.normal * (rayLength * hitNormalMult), engine::color::Blue);
        lines.DrawRay(_hit.point, engine::vec::ProjectOnPlane(toHit, _hit.normal) * projectionMult,
                      engine::color::Red);
    } else {
        // Clears the previous result, so LastHit does not go on reporting a surface the ray no
        // longer meets.
        _hit = {};
        lines.DrawRay(_ray.origin, _ray.direction * (rayLength * raycastMult), engine::color::Green);
    }
}

void TestProjectOnPlane::DrawCross() {
    // The axes come from three transforms of the scene; without all three there is nothing to draw.
    engine::Transform* velocity = velocityNormal.Get();
    engine::Transform* up = characterUp.Get();
    engine::Transform* ground = groundNormal.Get();
    if (!velocity || !up || !ground) return;
    auto& lines = engine::render::DebugLines::Of(GetApplication());
    const engine::Vector3 origin = _transform->GetPosition();
    const engine::Vector3 v = velocity->Forward() * rayLength;
    const engine::Vector3 u = up->Up();
    const engine::Vector3 g = ground->Up();
    const engine::Vector3 r = engine::vec::Cross(v, u);
    // Crossing the ground normal with the right axis gives the direction of travel along the
    // ground. For v (0, 0, 10) and u = g = (0, 1, 0), r is (-10, 0, 0) and g x r is (0, 0, 10),
    // normalised to (0, 0, 1). Swapping the operands would reverse it.
    const engine::Vector3 t = engine::vec::Normalized(engine::vec::Cross(g, r));
    lines.DrawRay(origin, engine::vec::Normalized(v) * (rayLength * crossVelocityMult), engine::color::Green);
    lines.DrawRay(origin, u * (rayLength * crossUpMult), engine::color::Blue);
    lines.DrawRay(origin, g * (rayLength * crossGroundMult), kMagenta);
    lines.DrawRay(origin, r * (rayLength * crossRightMult), kYellow);
    lines.DrawRay(origin, t * (rayLength * crossTangentMult), engine::color::Red);
}

}  // namespace Test::Scripts
