/*
 * Registers the two motor component types with the registry passed in, and keeps no state of its
 * own.
 */
#include "engine/motor/MotorRegistration.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/motor/PlatformMover.h"

namespace engine::motor {

void RegisterMotorTypes(TypeRegistry& registry) {
    registry.RegisterComponent<CharacterMotor>();
    registry.RegisterComponent<PlatformMover>();
}

}  // namespace engine::motor
