/*
 * Turns linear progress into eased progress with closed formulas, and names each curve as text.
 * Evaluate clamps its input, then picks a formula by enum value; the power and bounce families
 * share the small helpers above it, and the out and in-out forms are built by mirroring or halving
 * the in form. No state is kept, so a tween can be evaluated at any point and in any order, which
 * is how a yoyo pass plays backwards by passing 1 minus its progress.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine::tween {

namespace {

constexpr float kPi = Mathf::PI;
// The overshoot of the back curves (about 10% past the end) and its in-out variant.
constexpr float kBack = 1.70158f;
// Works out to about 2.595. Each half of the in-out curve is drawn at half height, which would
// also halve the dip, so a larger constant makes up for it.
constexpr float kBackInOut = kBack * 1.525f;
// One period of the elastic curves is a third of the pass (in-out: over each half).
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

float InPower(float t, int n) { return Power(t, n); }
// The in curve turned by half a turn: for n = 2 and t = 0.25 it gives 1 - 0.75 * 0.75 = 0.4375.
float OutPower(float t, int n) { return 1.0f - Power(1.0f - t, n); }
// The factor 2^(n-1) makes both halves meet at 0.5. For n = 3 the first half is 4 * t^3, which
// reaches 4 * 0.125 = 0.5 at the middle, and the second half starts from 1 - 1 / 2 = 0.5.
float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

float OutBounce(float t) {
    // Four parabolic arcs, each lower than the last, the last one landing at t = 1.
    constexpr float n = 7.5625f;
    // n equals d * d, so the first arc reaches exactly 1 at t = 1 / d. Changing one constant
    // without the other breaks the joins.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Moves t to the middle of the arc, where the value dips to 0.75. At either edge t is 0.5
        // / d away, adding 0.25, so the arc meets its neighbours at 1. The later arcs work alike
        // with 0.0625 and 0.015625.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The circular curves rely on this clamp: beyond 1 their square roots would get a negative
    // argument and return NaN.
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InExpo:
            // The power alone never reaches 0: at t = 0 it is 2^-10, about 0.001, so the start is
            // returned explicitly. OutExpo has the same gap at its end.
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
        case Ease::InBack:
            // Negative until t = kBack / (kBack + 1), about 0.63, which is the pull back before
            // the move.
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, making this 1 minus InBack at 1 - t, so the overshoot comes
            // near the end.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            }
            // u runs from -1 to 0 over the second half; at u = -1 the result is (-1 + 2) / 2 =
            // 0.5, matching the first half.
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            // The 10.75 shifts the phase so that t = 1 gives -sin(-pi / 2) = 1. At t = 0 a small
            // remainder of the oscillation is left, hence the exact returns above.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
        case Ease::InOutElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            // At t = 0.5 the sine's argument is -1.125 * kElasticInOutPeriod = -pi / 2, so both
            // branches give 0.5 and the halves join without a jump.
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod)) /
                                  2.0f
                            : std::exp2(-20.0f * t + 10.0f) *
                                      std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod) / 2.0f +
                                  1.0f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half replays the whole bounce at double speed and half height, mirrored in the
            // first half.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
        case Ease::Spring:
            // A damped cosine around the end whose amplitude also shrinks linearly to 0, so the
            // curve lands exactly on 1.
            return 1.0f - (1.0f - t) * std::exp(-4.0f * t) * std::cos(3.0f * kPi * t);
        case Ease::Wobble:
            // Two full swings: the curve meets the straight line at every quarter of the pass. At
            // t = 0.125 it is 0.125 + 0.3 * 0.875 = 0.3875.
            return t + 0.3f * (1.0f - t) * std::sin(4.0f * kPi * t);
    }
    // Reached only by a value outside the named curves, which then behaves as linear.
    return t;
}

// Returns string literals, so the caller must not free them and may keep the pointer. A new curve
// needs a case here and in Evaluate, or it reads as "Unknown" and moves linearly.
const char* ToString(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::Spring:
            return "Spring";
        case Ease::Wobble:
            return "Wobble";
    }
    return "Unknown";
}

}  // namespace engine::tween
