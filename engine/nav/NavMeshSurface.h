#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/Component.h"

namespace engine::nav {

// Scene data: the scene it is in has a navmesh, built from that scene's colliders (those under
// `sources`, or all) when the scene starts and dropped when this component goes. Layers are
// masks (bit n for layer n).
class NavMeshSurface : public Component {
public:
    std::vector<std::string> sources;
    physics::LayerMask walkableLayers = physics::NoLayers;
    physics::LayerMask obstacleLayers = physics::NoLayers;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    ENGINE_FIELDS(NavMeshSurface, sources, walkableLayers, obstacleLayers, agentRadius, agentHeight,
                  agentClimb, agentSlope, cellSize, cellHeight)

    void OnFieldsRead(FieldProblems& problems) const;

    NavMeshSettings GetSettings() const;
    // Builds the mesh again from the scene as it is now (the scene start does it once).
    bool Rebuild();

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace engine::nav
