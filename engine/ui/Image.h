#pragma once

#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/math/Types.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

// A coloured, possibly partly filled picture. `rect` is where it sits on screen: with no
// layout engine, scenes and code place it directly, and the pointer test reads it.
class Image : public Graphic {
public:
    float fillAmount = 1.0f;
    std::string sprite;
    bool raycastTarget = true;
    Rect rect;

    // Scene files may hold any number; what is drawn is the clamped value.
    float GetFillAmount() const { return Mathf::Clamp01(fillAmount); }
    void SetFillAmount(float value) { fillAmount = Mathf::Clamp01(value); }
    const std::string& GetSprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }

    ENGINE_FIELDS_DERIVED(Image, Graphic, fillAmount, sprite, raycastTarget, rect)
};

}  // namespace engine::ui
