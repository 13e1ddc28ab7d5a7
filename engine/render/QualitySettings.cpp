/*
 * Keeps quality and lighting settings in one state object held as a module of the current
 * application, which the static accessors of both classes read and write. The level stays a valid
 * index into the names, because each path that changes either one clamps the level afterwards.
 */
#include "engine/render/QualitySettings.h"

#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace engine::render {

namespace {

struct RenderState {
    explicit RenderState(Application&) {}
    std::vector<std::string> names{"Low", "Medium", "High"};
    int32_t level = 2;
    int32_t levelChanges = 0;
    int32_t targetFrameRate = -1;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
};

RenderState& State() { return Application::Require().Module<RenderState>(); }

int32_t LastLevel(const RenderState& s) { return static_cast<int32_t>(s.names.size()) - 1; }

}  // namespace

int32_t QualitySettings::GetQualityLevel() { return State().level; }

// The unnamed flag has no effect here. With three names, index 5 becomes 2 and logs a warning; the
// call is counted even when the level stays the same.
void QualitySettings::SetQualityLevel(int32_t index, bool) {
    auto& s = State();
    const int32_t clamped = Mathf::Clamp(index, 0, LastLevel(s));
    if (clamped != index)
        Log::Warning("QualitySettings.SetQualityLevel: level " + std::to_string(index) +
                     " is out of range, using " + std::to_string(clamped));
    s.level = clamped;
    ++s.levelChanges;
}

const std::vector<std::string>& QualitySettings::Names() { return State().names; }

void QualitySettings::SetNames(std::vector<std::string> names) {
    // An empty list would make the last level -1 and leave no valid index to clamp to, so it is
    // refused before the state changes.
    if (names.empty()) throw ArgumentException("QualitySettings needs at least one level");
    auto& s = State();
    s.names = std::move(names);
    // Clamped after the new names are in place, since the limit comes from them: level 2 with a
    // new two-name list becomes 1. The change counter is not touched.
    s.level = Mathf::Clamp(s.level, 0, LastLevel(s));
}

int32_t QualitySettings::QualityLevelChangeCount() { return State().levelChanges; }

int32_t RenderSettings::GetTargetFrameRate() { return State().targetFrameRate; }
void RenderSettings::SetTargetFrameRate(int32_t framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

const Color& RenderSettings::GetAmbientLight() { return State().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& color) { State().ambientLight = color; }
const Color& RenderSettings::GetFogColor() { return State().fogColor; }
void RenderSettings::SetFogColor(const Color& color) { State().fogColor = color; }

}  // namespace engine::render
