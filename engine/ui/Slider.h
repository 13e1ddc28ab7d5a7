#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    // As configured; GetValue() is what the slider shows (clamped, rounded when whole).
    float value = 0.0f;

    // Raised with the new value, only when the shown value changes.
    Event<float> OnValueChanged;

    float GetValue() const { return ClampValue(value); }
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue) { value = ClampValue(newValue); }
    // 0 at minValue, 1 at maxValue.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);

    float GetMinValue() const { return minValue; }
    float GetMaxValue() const { return maxValue; }
    // Changing the range re-clamps the value, notifying if that moved it.
    void SetMinValue(float newMin);
    void SetMaxValue(float newMax);

    float ClampValue(float input) const;

    // Where a pointer at `point` lies along the slider's own Image, left edge minValue, right
    // edge maxValue (clamped beyond them); without an Image of some width nothing changes.
    void SetValueAtPoint(Vector2 point);

    ENGINE_FIELDS_DERIVED(Slider, Selectable, minValue, maxValue, wholeNumbers, value)
};

}  // namespace engine::ui
