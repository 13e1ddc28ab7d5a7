/*
 * Registers the on-screen button and stick as components, so a type registry knows both of them.
 */
#include "engine/input/InputTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/input/OnScreenControls.h"

namespace engine::input {

void RegisterInputTypes(TypeRegistry& registry) {
    registry.RegisterComponent<OnScreenButton>();
    registry.RegisterComponent<OnScreenStick>();
}

}  // namespace engine::input
