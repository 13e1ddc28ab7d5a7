#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine::ui {

class Text : public Component {
public:
    std::string text;
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    int32_t fontSize = 14;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }

    ENGINE_FIELDS(Text, text, color, fontSize)
};

}  // namespace engine::ui
