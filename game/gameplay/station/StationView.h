#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"

namespace game {

// The station's pair of sliding doors, the point their sound comes from and the energy text.
// The doors start open; both slide between local positions taken from the left door when the
// component is created, so where each ends up in the world follows from its own parent.
class StationView : public engine::Component {
public:
    // How far a door slides to close, in local units along its local X axis.
    static constexpr float ClosedStatOffset = 1.0f;
    static constexpr float CloseDuration = 1.0f;
    static constexpr float OpenDuration = 1.2f;

    engine::Ref<engine::Transform> leftDoor;
    engine::Ref<engine::Transform> rightDoor;
    engine::Ref<engine::Transform> soundSource;
    engine::Ref<engine::ui::Text> energyValue;

    ENGINE_FIELDS(StationView, leftDoor, rightDoor, soundSource, energyValue)

    engine::ui::Text* EnergyValue() const { return energyValue.Get(); }
    // The view's own position when it has no sound source.
    engine::Vector3 SoundSourcePosition() const;
    const engine::Vector3& LocalOpenedPosition() const { return _localOpenedPosition; }
    const engine::Vector3& LocalClosedPosition() const { return _localClosedPosition; }

    // Each stops the doors' running slides and slides them from where they stand.
    void OpenDoors();
    void CloseDoors();
    // A scaled-time local-position slide with a strong ease-out; inert for a missing door.
    static engine::tween::TweenHandle AnimateDoor(engine::Transform* door,
                                                  const engine::Vector3& finishPosition, float duration);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void MoveDoors(const engine::Vector3& finishPosition, float duration);

    engine::tween::TweenHandle _leftDoorAnimation;
    engine::tween::TweenHandle _rightDoorAnimation;
    engine::Vector3 _localOpenedPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 _localClosedPosition{0.0f, 0.0f, 0.0f};
};

}  // namespace game
