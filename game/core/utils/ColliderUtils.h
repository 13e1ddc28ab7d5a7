#pragma once

#include <span>

#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/units/UnitFlags.h"

namespace game {

class ColliderUtils {
public:
    // Whether one of the first `count` colliders (null or gone ones skipped) is on a unit whose
    // data has `subcategory`.
    static bool HasColliderWithSubcategory(SubcategoryFlag subcategory,
                                           std::span<const engine::Ref<engine::physics::Collider>> colliders,
                                           int32_t count);
    static bool HasColliderWithSubcategory(SubcategoryFlag subcategory,
                                           std::span<engine::physics::Collider* const> colliders,
                                           int32_t count);

    // The nearest point to `position` on the colliders under `unit` (inactive ones included),
    // skipping those `position` is on or inside; false, and `point` zero, when there is none.
    static bool GetClosestCollisionPoint(const engine::Transform& unit, const engine::Vector3& position,
                                         engine::Vector3& point);
    // The same as if the unit stood at `unitPosition` with `unitRotation`.
    static bool GetClosestCollisionPoint(const engine::Transform& unit, const engine::Vector3& position,
                                         const engine::Vector3& unitPosition,
                                         const engine::Quaternion& unitRotation, engine::Vector3& point);
};

}  // namespace game
