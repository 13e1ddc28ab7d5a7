/*
 * Enters the animation types into a type registry in one call. Types that live as assets go
 * through RegisterDataAsset and types that sit on objects through RegisterComponent, so a new type
 * needs the line of its own kind.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidIK.h"
#include "engine/anim/ParentConstraint.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine::anim {

void RegisterAnimTypes(TypeRegistry& registry) {
    registry.RegisterDataAsset<AnimationClip>();
    registry.RegisterDataAsset<AnimatorController>();
    registry.RegisterDataAsset<TimelineAsset>();
    registry.RegisterComponent<Animator>();
    registry.RegisterComponent<PlayableDirector>();
    registry.RegisterComponent<HumanoidIK>();
    registry.RegisterComponent<ParentConstraint>();
}

}  // namespace engine::anim
