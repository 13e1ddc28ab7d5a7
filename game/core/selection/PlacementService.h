#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Transform.h"
#include "game/core/selection/PlaceResult.h"
#include "game/core/selection/PlacementServiceData.h"

namespace game {

// Finds the ground below a point and the pose that sets a unit on it: the unit keeps its
// heading, tilts onto the surface and is lifted so that its colliders just touch it.
class PlacementService {
public:
    using Inject = engine::di::Inject<PlacementServiceData>;

    explicit PlacementService(std::shared_ptr<PlacementServiceData> data);

    PlaceResult TryGetPlace(const engine::Transform& unit, const engine::Vector3& origin);

private:
    struct Ray {
        engine::Vector3 origin{0.0f, 0.0f, 0.0f};
        engine::Vector3 direction{0.0f, -1.0f, 0.0f};
    };

    std::shared_ptr<PlacementServiceData> _data;
    PlaceResult _result;
    Ray _ray;
    engine::physics::RaycastHit _hit;
};

}  // namespace game
