#pragma once

#include <cmath>
#include <vector>

#include "engine/math/Types.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/SceneManager.h"
#include "harness/PhysicsScene.h"

namespace navtest {

constexpr int32_t kFloorLayer = 8;
constexpr int32_t kWallLayer = 9;

inline engine::nav::NavMeshSettings Settings() {
    engine::nav::NavMeshSettings settings;
    settings.walkableLayers = engine::physics::LayerBit(kFloorLayer);
    settings.obstacleLayers = engine::physics::LayerBit(kWallLayer);
    settings.agentRadius = 0.4f;
    return settings;
}

// Two 10 x 8 m rooms side by side (x from -10 to 0 and from 0 to 10, z from -4 to 4) split by a
// wall at x = 0 with a 2 m door gap at z from -1 to 1; a 10 m corridor, 2 m wide, off the east
// room (x from 10 to 20); and a 4 x 4 m island 16 m north of the rooms that no way reaches.
// `doorClosed` fills the gap.
inline void BuildLevel(bool doorClosed = false) {
    using harness::Box;
    Box("Rooms", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 8.0f}, kFloorLayer);
    Box("Corridor", {15.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 2.0f}, kFloorLayer);
    Box("Island", {0.0f, -0.5f, 20.0f}, {4.0f, 1.0f, 4.0f}, kFloorLayer);
    Box("WallSouth", {0.0f, 1.5f, -2.5f}, {0.4f, 3.0f, 3.0f}, kWallLayer);
    Box("WallNorth", {0.0f, 1.5f, 2.5f}, {0.4f, 3.0f, 3.0f}, kWallLayer);
    if (doorClosed) Box("Door", {0.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 2.0f}, kWallLayer);
}

inline float Horizontal(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

inline float Length(const std::vector<engine::Vector3>& points) {
    float total = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    return total;
}

// Whether every step of the way that passes the wall's line does so through the door gap.
inline bool CrossesOnlyThroughDoor(const std::vector<engine::Vector3>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        const engine::Vector3& a = points[i - 1];
        const engine::Vector3& b = points[i];
        if ((a.x < 0.0f) == (b.x < 0.0f)) continue;
        const float t = a.x / (a.x - b.x);
        const float z = a.z + (b.z - a.z) * t;
        if (std::abs(z) > 1.0f) return false;
    }
    return true;
}

}  // namespace navtest
