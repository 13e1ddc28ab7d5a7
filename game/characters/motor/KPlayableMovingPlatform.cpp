/*
 * Turns the pose a timeline gives this object into a goal for the platform mover. Start puts the
 * timeline under manual control and registers with the mover, and both references must be set for
 * that. UpdateMovement samples the timeline from the engine clock, so the goal depends on the time
 * and not on earlier calls.
 */
#include "game/characters/motor/KPlayableMovingPlatform.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

namespace game {

void KPlayableMovingPlatform::Start() {
    engine::anim::PlayableDirector* timeline = director.Get();
    engine::motor::PlatformMover* platform = mover.Get();
    if (!timeline || !platform) {
        engine::Log::Warning("[KPlayableMovingPlatform] '" + GetName() + "' has no " +
                             (platform ? "director" : "mover") + "; it stands still");
        return;
    }
    // In manual mode the timeline does not advance by itself, so it cannot write this transform
    // outside the save and restore in UpdateMovement.
    timeline->SetTimeUpdateMode(engine::anim::DirectorUpdateMode::Manual);
    platform->SetController(this);
}

void KPlayableMovingPlatform::OnDestroy() {
    if (engine::motor::PlatformMover* platform = mover.Get())
        if (platform->GetController() == this) platform->SetController(nullptr);
}

void KPlayableMovingPlatform::UpdateMovement(engine::Vector3& goalPosition, engine::Quaternion& goalRotation,
                                             float /*deltaTime*/) {
    engine::anim::PlayableDirector* timeline = director.Get();
    if (!timeline) return;
    const double length = timeline->GetDuration();
    // The remainder by 0 is not a number: a timeline of no duration leaves the platform be.
    if (!(length > 0.0)) return;
    const engine::Clock& clock = GetApplication().GetClock();
    const double now = clock.inFixedStep ? clock.fixedTime : clock.time;

    engine::Transform& transform = GetTransform();
    // Evaluating overwrites the transform with the timeline's pose, so the present pose has to be
    // read first to be put back afterwards.
    const engine::Vector3 position = transform.GetPosition();
    const engine::Quaternion rotation = transform.GetRotation();
    // For a length of 4, a clock at 10 samples the timeline at 2.
    timeline->SetTime(std::fmod(now, length));
    timeline->Evaluate();
    goalPosition = transform.GetPosition();
    goalRotation = transform.GetRotation();
    // The mover, not the timeline, moves the platform.
    transform.SetPositionAndRotation(position, rotation);
}

}  // namespace game
