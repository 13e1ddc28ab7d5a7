#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace engine::ui {

// A screen-space rectangle in pixels, origin at the bottom-left like pointer positions.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Half-open on the far edges, so that two rectangles sharing an edge never both claim a
    // pointer on it.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;

    ENGINE_FIELDS(Rect, x, y, width, height)
};

}  // namespace engine::ui
