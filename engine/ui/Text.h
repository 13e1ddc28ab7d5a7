#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Text : public Graphic {
public:
    std::string text;
    int32_t fontSize = 14;

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    ENGINE_FIELDS_DERIVED(Text, Graphic, text, fontSize)
};

}  // namespace engine::ui
