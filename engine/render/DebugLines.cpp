/*
 * Stores debug lines with their frame and expiry time, and drops the finished ones from a hook in
 * the network receive phase.
 */
#include "engine/render/DebugLines.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

DebugLines::DebugLines(Application& app) : _app(app) {
    app.AddPhaseHook(FramePhase::NetworkReceive, [this] { DropExpired(); });
}

DebugLines& DebugLines::Of(Application& app) { return app.Module<DebugLines>(); }

void DebugLines::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration) {
    const Clock& clock = _app.GetClock();
    // A negative or non-finite duration is the shortest: the rest of this frame.
    const double kept = std::isfinite(duration) && duration > 0.0f ? duration : 0.0;
    _lines.push_back({start, end, color, clock.frameCount, clock.unscaledTime + kept});
}

void DebugLines::DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration) {
    DrawLine(start, start + direction, color, duration);
}

void DebugLines::DropExpired() {
    if (_lines.empty()) return;
    const Clock& clock = _app.GetClock();
    // Both tests must pass: a zero-duration line is already due when drawn, and the frame test
    // keeps it until a later frame. One drawn at 4.0 for 2 seconds goes once unscaled time reaches
    // 6.0.
    std::erase_if(_lines, [&](const DebugLine& line) {
        return line.frame < clock.frameCount && line.until <= clock.unscaledTime;
    });
}

}  // namespace engine::render
