#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/render/Renderer.h"

namespace engine::render {

// A line through a list of points. Nothing is drawn; the points are what a frame would show.
class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    // The points are world positions; otherwise they are local to the object.
    bool useWorldSpace = true;

    int32_t GetPositionCount() const { return static_cast<int32_t>(positions.size()); }
    // New points start at the origin; a negative count empties the line.
    void SetPositionCount(int32_t count);
    // An index outside the line is refused with ArgumentOutOfRangeException.
    void SetPosition(int32_t index, const Vector3& position);
    Vector3 GetPosition(int32_t index) const;

    ENGINE_FIELDS_DERIVED(LineRenderer, Renderer, positions, useWorldSpace)
};

}  // namespace engine::render
