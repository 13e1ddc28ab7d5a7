#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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
    // Copied into the text already held, so a label rewritten with texts of one length (a clock,
    // a counter) keeps its buffer.
    void SetText(std::string_view value) { text.assign(value); }

    ENGINE_FIELDS_DERIVED(Text, Graphic, text, fontSize)
};

}  // namespace engine::ui
