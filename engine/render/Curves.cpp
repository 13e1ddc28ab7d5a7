#include "engine/render/Curves.h"

#include <cmath>

#include "engine/math/Math.h"

namespace engine::render {

namespace {

// The keys on either side of `time` (by a scan, so the file's key order does not matter and
// a read allocates nothing): `before` is the latest key at or before it, `after` the earliest
// key after it; either is null past the ends. A NaN time reads the first key.
template <class Key>
void Bracket(const std::vector<Key>& keys, float time, const Key*& before, const Key*& after) {
    before = nullptr;
    after = nullptr;
    if (std::isnan(time)) time = -INFINITY;
    for (const Key& key : keys) {
        if (key.time <= time) {
            if (!before || key.time >= before->time) before = &key;
        } else if (!after || key.time < after->time) {
            after = &key;
        }
    }
}

template <class Key>
float Blend(const Key& a, const Key& b, float time) {
    const float span = b.time - a.time;
    return span > 0.0f ? Mathf::Clamp01((time - a.time) / span) : 0.0f;
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
    const CurveKey* before;
    const CurveKey* after;
    Bracket(keys, time, before, after);
    if (!before && !after) return 0.0f;
    if (!before) return after->value;
    if (!after) return before->value;
    return Mathf::LerpUnclamped(before->value, after->value, Blend(*before, *after, time));
}

Color Gradient::Evaluate(float time) const {
    const GradientKey* before;
    const GradientKey* after;
    Bracket(colorKeys, time, before, after);
    if (!before && !after) return Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (!before) return after->color;
    if (!after) return before->color;
    const float t = Blend(*before, *after, time);
    const Color& a = before->color;
    const Color& b = after->color;
    return Color{Mathf::LerpUnclamped(a.r, b.r, t), Mathf::LerpUnclamped(a.g, b.g, t),
                 Mathf::LerpUnclamped(a.b, b.b, t), Mathf::LerpUnclamped(a.a, b.a, t)};
}

}  // namespace engine::render
