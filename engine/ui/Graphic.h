#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::ui {

// Anything drawn with a colour (images, texts): what colour tweens and animations address
// when any graphic will do.
class Graphic : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }

    ENGINE_FIELDS(Graphic, color)
};

}  // namespace engine::ui
