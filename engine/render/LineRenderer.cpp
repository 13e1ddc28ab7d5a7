/*
 * Bounds-checked access to a line's points. Setting and getting a point share one index check that
 * throws before the vector is touched.
 */
#include "engine/render/LineRenderer.h"

#include <string>

#include "engine/core/Exceptions.h"

namespace engine::render {

namespace {

size_t CheckedIndex(int32_t index, size_t count) {
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw ArgumentOutOfRangeException("LineRenderer: point " + std::to_string(index) + " of a line of " +
                                          std::to_string(count));
    return static_cast<size_t>(index);
}

}  // namespace

void LineRenderer::SetPositionCount(int32_t count) {
    // Growing keeps the existing points, while shrinking drops the tail for good: going from 5 to
    // 2 and back to 5 preserves only points 0 and 1.
    positions.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void LineRenderer::SetPosition(int32_t index, const Vector3& position) {
    positions[CheckedIndex(index, positions.size())] = position;
}

Vector3 LineRenderer::GetPosition(int32_t index) const {
    return positions[CheckedIndex(index, positions.size())];
}

}  // namespace engine::render
