#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

namespace game {

// One HUD bar: the whole bar's object and the image whose fill shows a fraction, mapped onto
// the part of the image between `minValue` and `maxValue` (the bar's artwork may not use the
// whole image). An inverted bar fills as the fraction falls.
struct UIStatsIndicator {
    engine::Ref<engine::GameObject> indicator;
    engine::Ref<engine::ui::Image> fill;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool inverted = false;

    // A fraction that is not a number shows as empty.
    void SetValue(float percent);
    engine::GameObject* GetIndicator() const { return indicator.Get(); }

    ENGINE_FIELDS(UIStatsIndicator, indicator, fill, minValue, maxValue, inverted)
};

}  // namespace game
