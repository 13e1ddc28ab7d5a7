#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/reactions/SurfaceMaterial.h"

namespace game {

// How a body's steps and landings sound: the materials its body and feet touch surfaces as,
// and the distances and fall time that make a step or a landing.
class CharacterReactionsData : public engine::DataAsset {
public:
    SurfaceMaterial characterLanding = SurfaceMaterial::InitiatorPlayerBody;
    SurfaceMaterial characterFootStep = SurfaceMaterial::InitiatorPlayerFoot;
    // Seconds in the air before touching ground counts as a landing.
    float minFallTime = 0.3f;
    // Metres between two steps.
    float minWalkingStepDistance = 1.8f;
    float minRunningStepDistance = 1.8f;
    float minClimbingStepDistance = 1.0f;

    SurfaceMaterial CharacterLandingMaterial() const { return characterLanding; }
    SurfaceMaterial CharacterFootStepMaterial() const { return characterFootStep; }
    float MinFallTime() const { return minFallTime; }
    float MinWalkingStepDistance() const { return minWalkingStepDistance; }
    float MinRunningStepDistance() const { return minRunningStepDistance; }
    float MinClimbingStepDistance() const { return minClimbingStepDistance; }

    ENGINE_FIELDS(CharacterReactionsData, characterLanding, characterFootStep, minFallTime,
                  minWalkingStepDistance, minRunningStepDistance, minClimbingStepDistance)
};

}  // namespace game
