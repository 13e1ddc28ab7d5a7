/*
 * Casts a ray down from above the origin, turns the unit to match the surface it hits, and
 * measures how far to lift it. Without data or a hit, the result keeps HasResult false. The
 * result, ray and hit are members overwritten by each call, and the caller gets a copy of the
 * result.
 */
#include "game/core/selection/PlacementService.h"

#include <cmath>
#include <utility>

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "game/core/utils/ColliderUtils.h"
#include "game/core/utils/MathUtils.h"

namespace game {

namespace {

constexpr engine::Vector3 kUp{0.0f, 1.0f, 0.0f};
// The test pose stands this far above the ray's start, clear of the ground.
constexpr float kTestPoseLift = 2.0f;

}  // namespace

PlacementService::PlacementService(std::shared_ptr<PlacementServiceData> data) : _data(std::move(data)) {}

PlaceResult PlacementService::TryGetPlace(const engine::Transform& unit, const engine::Vector3& origin) {
    _result = PlaceResult{};
    if (!_data) return _result;
    _ray = Ray{origin + kUp * _data->Offset(), engine::Vector3{0.0f, -1.0f, 0.0f}};
    _hit = engine::physics::RaycastHit{};
    if (!engine::physics::Physics::Raycast(_ray.origin, _ray.direction, _hit, _data->RayDistance(),
                                           _data->LayerMask(),
                                           engine::physics::QueryTriggerInteraction::Ignore))
        return _result;

    const engine::Vector3 normal = _hit.normal;
    const engine::Vector3 heading = MathUtils::GetPlanarDirection(unit.GetRotation(), normal);
    const engine::Quaternion rotation =
        heading == engine::vec::Zero ? unit.GetRotation() : engine::quat::LookRotation(heading, normal);

    const engine::Vector3 testPosition = origin + kUp * (_data->Offset() + kTestPoseLift);
    engine::Vector3 contact;
    engine::Vector3 position = _hit.point;
    if (ColliderUtils::GetClosestCollisionPoint(unit, _hit.point, testPosition, rotation, contact))
        position = _hit.point + normal * std::fabs(engine::vec::Dot(contact - testPosition, normal));

    _result.HasResult = true;
    _result.Position = position;
    _result.Rotation = rotation;
    return _result;
}

}  // namespace game
