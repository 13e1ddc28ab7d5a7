/*
 * Reports a centre that is not finite, and a size that is negative or not finite, as field
 * problems; a size of zero passes.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

namespace engine::nav {

void NavMeshObstacle::OnFieldsRead(FieldProblems& problems) const {
    if (!(std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z)))
        problems.Add("center", "must be a finite point");
    if (!(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && size.x >= 0.0f &&
          size.y >= 0.0f && size.z >= 0.0f))
        problems.Add("size", "must be finite and not negative");
}

}  // namespace engine::nav
