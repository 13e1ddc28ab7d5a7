/*
 * Fixes a ladder's climbable line in world space when the component wakes, then answers
 * projections onto it from the cached anchors and segment. Until Awake has run, those are zero
 * vectors.
 */
#include "game/characters/motor/KLadder.h"

#include "engine/math/Math.h"

namespace game {

namespace vec = engine::vec;
using engine::Vector3;

void KLadder::Awake() {
    engine::Transform& transform = GetTransform();
    _bottomAnchorPoint = transform.GetPosition() + transform.TransformVector(ladderSegmentBottom);
    _topAnchorPoint = _bottomAnchorPoint + transform.Up() * ladderSegmentLength;
    _segment = _topAnchorPoint - _bottomAnchorPoint;
}

Vector3 KLadder::ClosestPointOnLadderSegment(const Vector3& fromPoint, float& onSegmentState) const {
    const Vector3 direction = vec::Normalized(_segment);
    const float length = vec::Magnitude(_segment);
    const float projection = vec::Dot(fromPoint - _bottomAnchorPoint, direction);
    if (projection <= 0.0f) {
        onSegmentState = projection;
        return _bottomAnchorPoint;
    }
    if (projection > length) {
        // With a length of 4, a projection of 5 reports 1 at the top anchor, while exactly 4 falls
        // through and reports 0.
        onSegmentState = projection - length;
        return _topAnchorPoint;
    }
    onSegmentState = 0.0f;
    return _bottomAnchorPoint + direction * projection;
}

}  // namespace game
