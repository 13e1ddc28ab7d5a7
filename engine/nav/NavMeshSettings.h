#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine::nav {

// How a navmesh is built: which colliders take part and the walking agent it is built for.
// Lengths are metres, the slope degrees.
struct NavMeshSettings {
    // The objects whose hierarchies are collected, as paths of names from a root of the scene
    // ("Dungeon/Hall"); empty collects the whole scene. Lets a level leave out what moves
    // (items, doors) even on the level's own layers.
    std::vector<std::string> sources;
    // Colliders whose upward faces can be walked on (and whose other faces block).
    physics::LayerMask walkableLayers = physics::NoLayers;
    // Colliders that only block: nothing on them is walkable.
    physics::LayerMask obstacleLayers = physics::NoLayers;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    // The voxel grid the geometry is sampled on: smaller is finer and slower to build.
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    // How far around a point the walkable ground is looked for (half extents): a path's start
    // or end farther from it is an error; TryGetNearest looks `nearestFallbackScale` times
    // farther when nothing is that near.
    float nearestHorizontal = 2.0f;
    float nearestVertical = 4.0f;
    float nearestFallbackScale = 8.0f;
};

}  // namespace engine::nav
