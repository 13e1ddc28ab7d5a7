#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Application.h"
#include "engine/math/Types.h"

namespace engine::render {

// One line of the debug drawing, in world space.
struct DebugLine {
    Vector3 start{0.0f};
    Vector3 end{0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // The frame it was drawn in, and the unscaled time until which it stays after that frame.
    int64_t frame = 0;
    double until = 0.0;
};

// The lines code draws for developers to look at, of one application. Nothing is drawn
// headless: the lines on show are the state, for tests and tools to read. A line stays for the
// rest of the frame it was drawn in and, with a duration, until that many unscaled seconds have
// passed; the lines that are over are dropped when a frame begins.
class DebugLines {
public:
    explicit DebugLines(Application& app);
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    static DebugLines& Of(Application& app);

    void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration = 0.0f);
    // From `start` to `start + direction`: the direction's length is the line's.
    void DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration = 0.0f);

    // The lines on show, in the order drawn.
    const std::vector<DebugLine>& Lines() const { return _lines; }

private:
    void DropExpired();

    Application& _app;
    std::vector<DebugLine> _lines;
};

}  // namespace engine::render
