#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::ui {

// A two-colour gradient drawn over a graphic: `color1` at the top, `color2` at the bottom,
// turned by `rotation` degrees.
class GradientEffect : public Component {
public:
    Color color1{1.0f, 1.0f, 1.0f, 1.0f};
    Color color2{1.0f, 1.0f, 1.0f, 1.0f};
    float rotation = 0.0f;

    ENGINE_FIELDS(GradientEffect, color1, color2, rotation)
};

// A drop shadow behind a graphic.
class ShadowEffect : public Component {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};

    const Color& GetColor() const { return effectColor; }
    void SetColor(const Color& value) { effectColor = value; }

    ENGINE_FIELDS(ShadowEffect, effectColor, effectDistance)
};

// Where a UI element sits relative to its anchors, for layouts that move elements (panels
// sliding in, markers of animation end points).
class RectTransform : public Component {
public:
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    const Vector2& GetAnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(const Vector2& value) { anchoredPosition = value; }

    ENGINE_FIELDS(RectTransform, anchoredPosition, sizeDelta)
};

}  // namespace engine::ui
