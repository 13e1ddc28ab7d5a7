/*
 * Turns the stored view rotation and move axes into the move and look directions that the movement
 * states ask for.
 */
#include "game/characters/player/PlayerCharacterInputs.h"

#include "engine/math/Math.h"
#include "game/core/utils/MathUtils.h"

namespace game {

MovingData PlayerCharacterInputs::CalculateGroundedVectors(const engine::Vector3& localUp) const {
    const engine::Vector3 look = MathUtils::GetPlanarDirection(ViewRotation, localUp);
    const engine::Quaternion heading = engine::quat::LookRotation(look, localUp);
    // The heading is built from the flattened look, so camera pitch neither lifts nor shortens the
    // move.
    const engine::Vector3 move = heading * MathUtils::GetClampedInput(MoveAxisRight, MoveAxisForward);
    return MovingData{move, look};
}

MovingData PlayerCharacterInputs::CalculateUngroundedVectors(const engine::Vector3& localUp) const {
    // The full view rotation applies here; only the look direction is flattened.
    const engine::Vector3 move = ViewRotation * MathUtils::GetClampedInput(MoveAxisRight, MoveAxisForward);
    return MovingData{move, MathUtils::GetPlanarDirection(ViewRotation, localUp)};
}

float PlayerCharacterInputs::CalculateLadderAxis(const engine::Vector3&) const { return MoveAxisForward; }

}  // namespace game
