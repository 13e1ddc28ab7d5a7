/*
 * Checks the scalar helpers of Mathf against hand-computed values: rounding, stepping, angles,
 * wrapping, interpolation and tolerance. Tables of cases run through one loop, and single calls
 * are checked inline. EXPECT_EQ marks results that must be exact, while EXPECT_FLOAT_EQ leaves
 * room for a few units of rounding. SmoothDamp alone carries state between calls, through a
 * velocity passed by reference, so its tests run it frame by frame.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/math/Math.h"

namespace engine {
namespace {

TEST(MathfRound, HalfwayCasesGoToEven) {
    struct Case {
        float in;
        float expected;
    };
    const Case cases[] = {
        {2.5f, 2.0f},
        {3.5f, 4.0f},
        {-2.5f, -2.0f},
        {-3.5f, -4.0f},
        {0.5f, 0.0f},
        {1.5f, 2.0f},
        {-0.5f, 0.0f},
        {-1.5f, -2.0f},
        {2.4999f, 2.0f},
        {2.5001f, 3.0f},
        {-1.2f, -1.0f},
        {-1.7f, -2.0f},
        {0.0f, 0.0f},
        {7.0f, 7.0f},
        // Above 2^23 floats are integers already; fraction arithmetic must not disturb them.
        {8388609.0f, 8388609.0f},
        {-16777216.0f, -16777216.0f},
        // Largest float below 0.5 must not round up through 0.49999997 + 0.5 == 1.
        {0.49999997f, 0.0f},
    };
    for (const Case& c : cases) {
        // Comparing floats treats -0.0f and 0.0f as equal, so -0.5 may round to either zero and
        // still pass. The streamed input identifies the failing row.
        EXPECT_EQ(Mathf::Round(c.in), c.expected) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.expected)) << c.in;
    }
}

// Converting a float outside the int range is undefined in C++, so the limits have to be applied
// before the cast.
TEST(MathfRound, IntConversionsSaturateInsteadOfOverflowing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(1e10f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e10f), INT_MIN);
    EXPECT_EQ(Mathf::FloorToInt(Mathf::Infinity), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-Mathf::Infinity), INT_MIN);
    // NaN fails both range comparisons, so clamping alone would not catch it; it needs its own
    // path to 0.
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
}

TEST(MathfMoveTowards, StopsOnTargetAndNeverOvershoots) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    const Case cases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f}, {0.0f, 10.0f, 30.0f, 10.0f},  // overshoot lands exactly on target
        {10.0f, 0.0f, 3.0f, 7.0f}, {10.0f, 0.0f, 30.0f, 0.0f},
        {5.0f, 5.0f, 1.0f, 5.0f},  {0.0f, 10.0f, -2.0f, -2.0f},  // negative delta backs away
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
    }
}

TEST(MathfAngles, WrapAcrossZeroTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    // The raw difference 340 is more than half a turn, so 360 comes off and leaves -20. Exactly
    // half a turn stays +180, which makes the range (-180, 180].
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(720.0f, -30.0f), -30.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step of 50 exceeds the 20 degree gap, so the target comes back as it was passed, 10 and
    // not 370. LerpAngle below differs: it adds to the start and leaves the result unwrapped, 350
    // + 20 * 0.5 = 360.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 3.0f), 370.0f);  // t clamped to 1
}

TEST(MathfWrap, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    // The range is half open: the length itself wraps to 0, and negative input wraps upwards, -1 +
    // 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::Repeat(3.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
    // The wave has period 4 for length 2, so -0.5 is the same as 3.5, which lies on the way back:
    // 4 - 3.5 = 0.5.
    EXPECT_FLOAT_EQ(Mathf::PingPong(-0.5f, 2.0f), 0.5f);
}

TEST(MathfInterpolation, ClampsAndHandlesEmptyRanges) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    // An empty range would divide 0 by 0, so the result is fixed at 0 instead of NaN.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, -1.0f), 0.0f);
}

TEST(MathfApproximately, ScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // A gap of 0.5 passes here because it is only 5e-7 of the value, while the relative gap of
    // 1e-5 above is refused. Near zero the tolerance shrinks below 1e-30.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndRespectsMaxSpeed) {
    struct Case {
        float from, to, maxSpeed;
    };
    // 600 frames give ten seconds. The capped case needs at least 100 / 20 = 5 of them, which
    // leaves time to settle.
    const Case cases[] = {
        {0.0f, 10.0f, Mathf::Infinity}, {10.0f, -5.0f, Mathf::Infinity}, {0.0f, 100.0f, 20.0f}};
    constexpr float dt = 1.0f / 60.0f;
    for (const Case& c : cases) {
        float value = c.from;
        float velocity = 0.0f;
        float previousDistance = std::fabs(c.to - c.from);
        for (int frame = 0; frame < 60 * 10; ++frame) {
            const float before = value;
            value = Mathf::SmoothDamp(value, c.to, velocity, 0.3f, c.maxSpeed, dt);
            const float distance = std::fabs(c.to - value);
            ASSERT_LE(distance, previousDistance) << "moved away at frame " << frame;
            // The product turns negative once the value passes the target, whichever direction it
            // came from.
            ASSERT_GE((c.to - value) * (c.to - c.from), 0.0f) << "overshot at frame " << frame;
            // With an infinite maxSpeed the bound is infinite too, so this only restricts the
            // capped case, to about 0.333 per frame.
            ASSERT_LE(std::fabs(value - before), c.maxSpeed * dt * 1.001f) << "frame " << frame;
            previousDistance = distance;
        }
        EXPECT_NEAR(value, c.to, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }
}

TEST(MathfSmoothDamp, LargeStepIsStableAndZeroStepIsANoOp) {
    float velocity = 0.0f;
    // One step of 50 smoothing times: the result must land close to the target without passing it.
    const float value = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.1f, Mathf::Infinity, 5.0f);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_LE(value, 10.0f);
    EXPECT_GT(value, 9.9f);

    velocity = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
}

}  // namespace
}  // namespace engine
