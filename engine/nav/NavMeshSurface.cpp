/*
 * Turns one component's fields into the navmesh of its scene. OnFieldsRead reports unusable values
 * without correcting them; GetSettings copies the fields, and Rebuild passes them with the scene
 * to the application's NavMeshService, on start and whenever it is called again. The mesh lives in
 * that service, not here, so OnDestroy has to clear it there.
 */
#include "engine/nav/NavMeshSurface.h"

#include <cmath>

#include "engine/nav/NavMeshService.h"
#include "engine/scene/GameObject.h"

namespace engine::nav {

void NavMeshSurface::OnFieldsRead(FieldProblems& problems) const {
    const auto positive = [&](const char* name, float value) {
        // NaN compares false with everything, so `value <= 0.0f` alone would let it pass.
        if (!std::isfinite(value) || value <= 0.0f) problems.Add(name, "must be a positive number");
    };
    positive("agentRadius", agentRadius);
    positive("agentHeight", agentHeight);
    positive("cellSize", cellSize);
    positive("cellHeight", cellHeight);
    if (!std::isfinite(agentClimb) || agentClimb < 0.0f) problems.Add("agentClimb", "must not be negative");
    if (!std::isfinite(agentSlope) || agentSlope < 0.0f || agentSlope >= 90.0f)
        problems.Add("agentSlope", "must be an angle from 0 up to, not including, 90 degrees");
    if (walkableLayers == physics::NoLayers) problems.Add("walkableLayers", "names no layer");
    for (const std::string& source : sources)
        if (source.empty()) problems.Add("sources", "holds an empty path");
}

// The nearest-point reach has no field here, so it keeps the NavMeshSettings defaults (2 m across,
// 4 m vertically, scale 8).
NavMeshSettings NavMeshSurface::GetSettings() const {
    NavMeshSettings settings;
    settings.sources = sources;
    settings.walkableLayers = walkableLayers;
    settings.obstacleLayers = obstacleLayers;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.agentClimb = agentClimb;
    settings.agentSlope = agentSlope;
    settings.cellSize = cellSize;
    settings.cellHeight = cellHeight;
    return settings;
}

bool NavMeshSurface::Rebuild() {
    const Scene* scene = GetGameObject().GetScene();
    if (!scene) return false;
    return NavMeshService::Of(*this).Build(*scene, GetSettings());
}

void NavMeshSurface::Start() { Rebuild(); }

void NavMeshSurface::OnDestroy() {
    NavMeshService& service = NavMeshService::Of(*this);
    // Only the surface of the scene the mesh came from takes it away.
    if (service.GetScene() == GetGameObject().GetScene()) service.Clear();
}

}  // namespace engine::nav
