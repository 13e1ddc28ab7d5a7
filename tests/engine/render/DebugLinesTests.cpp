/*
 * Checks how long a debug line stays on show, by drawing one ray per case in a new application and
 * counting the lines after each step.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/DebugLines.h"
#include "harness/TestApp.h"

namespace {

using engine::Vector3;
using engine::render::DebugLines;

// Default frames are 1/60 s.
TEST(DebugLines, ALineStaysForItsFrameAndItsDurationThenGoes) {
    struct Case {
        const char* name;
        float duration;
        // How many frames after the one it was drawn in it is still on show.
        int framesAfter;
    };
    const std::vector<Case> cases = {
        {"no duration", 0.0f, 0},
        {"a negative duration is none", -1.0f, 0},
        {"a duration that is not a number is none", std::numeric_limits<float>::quiet_NaN(), 0},
        {"0.09 s: five frames more", 0.09f, 5},
    };
    // Frames last 1/60 s, so 0.09 s is 5.4 frames: the line is still there after the fifth step
    // and gone after the sixth. With framesAfter at 0 the inner loop is skipped, and the first
    // step must already clear the line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TestApp t;
        DebugLines& lines = DebugLines::Of(t.app);
        t.app.Step();
        lines.DrawRay(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 2.0f), engine::color::Red, c.duration);
        ASSERT_EQ(lines.Lines().size(), 1u);
        // The end is the start plus the direction: (1, 2, 3) + (0, 0, 2) = (1, 2, 5).
        EXPECT_EQ(lines.Lines()[0].end, Vector3(1.0f, 2.0f, 5.0f)) << "a ray is as long as its direction";
        for (int frame = 1; frame <= c.framesAfter; ++frame) {
            t.app.Step();
            EXPECT_EQ(lines.Lines().size(), 1u) << "frame " << frame;
        }
        t.app.Step();
        EXPECT_TRUE(lines.Lines().empty());
    }
}

}  // namespace
