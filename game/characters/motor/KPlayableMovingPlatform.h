#pragma once

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/motor/ICharacterMotorController.h"
#include "engine/motor/PlatformMover.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A platform that follows a timeline, looping: each physics step the timeline is evaluated at
// the time since start modulo its duration, and the pose it gives this object is where the
// mover takes the platform (and the bodies on it). A timeline of no duration stands still.
class KPlayableMovingPlatform : public engine::Component, public engine::motor::IPlatformController {
public:
    engine::Ref<engine::motor::PlatformMover> mover;
    engine::Ref<engine::anim::PlayableDirector> director;

    ENGINE_FIELDS(KPlayableMovingPlatform, mover, director)

    void UpdateMovement(engine::Vector3& goalPosition, engine::Quaternion& goalRotation,
                        float deltaTime) override;

protected:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace game
