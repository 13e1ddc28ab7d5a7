/*
 * Derives grounded, airborne and ladder movement from the stored move and look vectors, which stay
 * unchanged.
 */
#include "game/characters/ai/AICharacterInputs.h"

#include "engine/math/Math.h"
#include "game/core/utils/MathUtils.h"

namespace game {

game::MovingData AICharacterInputs::CalculateGroundedVectors(const engine::Vector3& localUp) const {
    const engine::Quaternion look = engine::quat::LookRotation(MovingData.LookVector, engine::vec::Up);
    // Only the look direction is fitted to localUp; the move vector passes through as it is.
    return game::MovingData{MovingData.MoveVector, MathUtils::GetPlanarDirection(look, localUp)};
}

game::MovingData AICharacterInputs::CalculateUngroundedVectors(const engine::Vector3&) const {
    return MovingData;
}

// The cosine between move and look, whatever their lengths: 1 when they agree, -1 when opposed.
float AICharacterInputs::CalculateLadderAxis(const engine::Vector3&) const {
    return engine::vec::Dot(engine::vec::Normalized(MovingData.MoveVector),
                            engine::vec::Normalized(MovingData.LookVector));
}

}  // namespace game
