/*
 * Holds a slider's value inside its range and raises the change event when the shown value moves.
 * Pointer input becomes a fraction, the fraction becomes a value, and SetValue clamps, stores and
 * reports it.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace engine::ui {

float Slider::ClampValue(float input) const {
    // A reversed range still clamps between its ends.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float v = Mathf::Clamp(input, low, high);
    if (wholeNumbers) v = Mathf::Round(v);
    return v;
}

void Slider::SetValue(float newValue) {
    const float before = GetValue();
    value = ClampValue(newValue);
    if (value != before) OnValueChanged.Raise(value);
}

float Slider::GetNormalizedValue() const {
    // With both ends equal there is no span to measure along, so the position reads as 0.
    if (minValue == maxValue) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, GetValue());
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Mathf::Lerp(minValue, maxValue, normalized)); }

void Slider::SetValueAtPoint(Vector2 point) {
    const Image* image = GetGameObject().GetComponent<Image>();
    // The negated comparison also turns away a NaN width.
    if (!image || !(image->rect.width > 0.0f) || !std::isfinite(point.x)) return;
    // With the image at x 100 and width 200, a point at 150 gives 0.25, which is 2.5 on a range of
    // 0 to 10.
    SetNormalizedValue(Mathf::Clamp01((point.x - image->rect.x) / image->rect.width));
}

void Slider::SetMinValue(float newMin) {
    if (newMin == minValue) return;
    // Read under the old bound, before it is replaced; afterwards the comparison could not see the
    // move.
    const float before = GetValue();
    minValue = newMin;
    value = GetValue();
    if (value != before) OnValueChanged.Raise(value);
}

void Slider::SetMaxValue(float newMax) {
    if (newMax == maxValue) return;
    const float before = GetValue();
    maxValue = newMax;
    value = GetValue();
    if (value != before) OnValueChanged.Raise(value);
}

}  // namespace engine::ui
