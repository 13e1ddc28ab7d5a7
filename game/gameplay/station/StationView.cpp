/*
 * Slides both doors between two local positions that Awake works out once. OpenDoors and
 * CloseDoors differ only in the target and duration they give MoveDoors, which replaces the
 * running tweens and keeps the new handles for the next move or for OnDestroy.
 */
#include "game/gameplay/station/StationView.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

namespace game {

void StationView::Awake() {
    if (const engine::Transform* left = leftDoor.Get()) _localOpenedPosition = left->GetLocalPosition();
    // A left door at local x 0.5 closes at 1.5; with no left door the pair is 0 and 1.
    _localClosedPosition = _localOpenedPosition + engine::Vector3{ClosedStatOffset, 0.0f, 0.0f};
}

void StationView::OnDestroy() {
    // Ends the slides with the component, so they don't go on moving the doors after it.
    _leftDoorAnimation.Kill();
    _rightDoorAnimation.Kill();
}

engine::Vector3 StationView::SoundSourcePosition() const {
    if (const engine::Transform* source = soundSource.Get()) return source->GetPosition();
    return GetTransform().GetPosition();
}

void StationView::OpenDoors() { MoveDoors(_localOpenedPosition, OpenDuration); }

void StationView::CloseDoors() { MoveDoors(_localClosedPosition, CloseDuration); }

void StationView::MoveDoors(const engine::Vector3& finishPosition, float duration) {
    // Otherwise closing during an opening would leave two tweens writing the same position.
    _leftDoorAnimation.Kill();
    _rightDoorAnimation.Kill();
    _leftDoorAnimation = AnimateDoor(leftDoor.Get(), finishPosition, duration);
    _rightDoorAnimation = AnimateDoor(rightDoor.Get(), finishPosition, duration);
}

engine::tween::TweenHandle StationView::AnimateDoor(engine::Transform* door,
                                                    const engine::Vector3& finishPosition, float duration) {
    if (!door) return {};
    return engine::tween::LocalPositionTo(*door, finishPosition, duration)
        .SetEase(engine::tween::Ease::OutQuint);
}

}  // namespace game
