#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::nav {

// Scene data: a box (in its object's axes) that the navmesh of its scene keeps walkers out of,
// though nothing collides with it. It marks room that something moving may take, such as the
// leaf of an open door, so that paths go round it whether it is there or not. Every active
// obstacle of the scene counts, whatever the surface's sources and layers.
class NavMeshObstacle : public Component {
public:
    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};
    ENGINE_FIELDS(NavMeshObstacle, center, size)

    void OnFieldsRead(FieldProblems& problems) const;
};

}  // namespace engine::nav
