#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace engine::render {

// The quality levels of the running application ("Low", "Medium", "High" unless the project
// says otherwise), starting at the highest. Nothing is rendered; the level is state the game
// reads back and tests assert.
class QualitySettings {
public:
    static int32_t GetQualityLevel();
    // Out-of-range levels are clamped to the valid range, with a warning.
    static void SetQualityLevel(int32_t index, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& Names();
    // Replaces the level list (must not be empty); the current level is clamped into it.
    static void SetNames(std::vector<std::string> names);
    // SetQualityLevel calls so far, whether or not the level moved.
    static int32_t QualityLevelChangeCount();
};

// Frame pacing the game asks for (-1 means the platform default), and the lighting of the whole
// scene: its ambient light and its fog colour.
class RenderSettings {
public:
    static int32_t GetTargetFrameRate();
    static void SetTargetFrameRate(int32_t framesPerSecond);
    static const Color& GetAmbientLight();
    static void SetAmbientLight(const Color& color);
    static const Color& GetFogColor();
    static void SetFogColor(const Color& color);
};

}  // namespace engine::render
