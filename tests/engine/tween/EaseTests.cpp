#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/tween/Ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::EaseCount;
using engine::tween::Evaluate;
using engine::tween::ToString;

std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    for (int32_t i = 0; i < EaseCount; ++i) all.push_back(static_cast<Ease>(i));
    return all;
}

bool Overshoots(Ease e) {
    switch (e) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
        case Ease::Spring:
            return true;
        default:
            return false;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(ToString(e));
        EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(e, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(e, 3.0f), 1.0f);
    }
}

struct KeyPoint {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KeyPoints) {
    const KeyPoint points[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
        // About 10% overshoot at the far end of the back curves.
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        // The spring is past the end a third of the way in and still swinging at two thirds.
        {Ease::Spring, 1.0f / 3.0f, 1.0f + (2.0f / 3.0f) * std::exp(-4.0f / 3.0f)},
        {Ease::Spring, 2.0f / 3.0f, 1.0f - (1.0f / 3.0f) * std::exp(-8.0f / 3.0f)},
        {Ease::Wobble, 0.125f, 0.3875f},
        {Ease::Wobble, 0.375f, 0.1875f},
    };
    for (const KeyPoint& p : points) {
        SCOPED_TRACE(testing::Message() << ToString(p.ease) << " at " << p.t);
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 2e-5f);
    }
}

TEST(Ease, OutMirrorsInAndInOutIsPointSymmetric) {
    const std::pair<Ease, Ease> families[] = {
        {Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
        {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},       {Ease::InBack, Ease::OutBack},
        {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
    };
    for (const auto& [in, out] : families) {
        const Ease inOut = static_cast<Ease>(static_cast<int>(out) + 1);
        SCOPED_TRACE(ToString(in));
        for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(in, 1.0f - t), 1e-5f) << t;
            EXPECT_NEAR(Evaluate(inOut, t), 1.0f - Evaluate(inOut, 1.0f - t), 1e-5f) << t;
        }
        EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5f);
    }
}

TEST(Ease, OnlyTheOvershootingCurvesLeaveTheUnitRange) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(ToString(e));
        float low = 0.0f;
        float high = 1.0f;
        for (int i = 0; i <= 1000; ++i) {
            const float v = Evaluate(e, static_cast<float>(i) / 1000.0f);
            ASSERT_TRUE(std::isfinite(v));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (Overshoots(e))
            EXPECT_TRUE(low < -1e-3f || high > 1.0f + 1e-3f);
        else
            EXPECT_TRUE(low >= -1e-6f && high <= 1.0f + 1e-6f) << low << " " << high;
    }
}

}  // namespace
