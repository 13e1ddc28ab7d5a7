#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// A ladder, on its collider's object: the climbable line (from an anchor at
// `ladderSegmentBottom`, in the ladder's space, up the ladder's up for `ladderSegmentLength`)
// and where a body ends up when it leaves at the bottom or at the top. The anchors are worked
// out once, when the ladder wakes; a ladder that moves later keeps them.
class KLadder : public engine::Component {
public:
    engine::Vector3 ladderSegmentBottom{0.0f, 0.0f, 0.0f};
    float ladderSegmentLength = 0.0f;
    engine::Ref<engine::Transform> bottomReleasePoint;
    engine::Ref<engine::Transform> topReleasePoint;

    ENGINE_FIELDS(KLadder, ladderSegmentBottom, ladderSegmentLength, bottomReleasePoint, topReleasePoint)

    // None when not set or destroyed.
    engine::Transform* BottomReleasePoint() const { return bottomReleasePoint.Get(); }
    engine::Transform* TopReleasePoint() const { return topReleasePoint.Get(); }
    const engine::Vector3& BottomAnchorPoint() const { return _bottomAnchorPoint; }
    const engine::Vector3& TopAnchorPoint() const { return _topAnchorPoint; }

    // The point of the line nearest `fromPoint` along it; `onSegmentState` is 0 between the
    // anchors, else the signed distance beyond them (negative below the bottom, positive above
    // the top).
    engine::Vector3 ClosestPointOnLadderSegment(const engine::Vector3& fromPoint,
                                                float& onSegmentState) const;

protected:
    void Awake() override;

private:
    engine::Vector3 _bottomAnchorPoint{0.0f, 0.0f, 0.0f};
    engine::Vector3 _topAnchorPoint{0.0f, 0.0f, 0.0f};
    engine::Vector3 _segment{0.0f, 0.0f, 0.0f};
};

}  // namespace game
