/*
 * Registers the debug tools' component types with the type registry, one explicit call per type; a
 * new debug component needs its header included here and a call of its own, because the function
 * names each type itself.
 */
#include "game/debug/DebugTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/debug/BuildManager.h"
#include "game/debug/TestGameplay.h"
#include "game/debug/TestMultiplayer.h"
#include "game/debug/TestProjectOnPlane.h"
#include "game/debug/TestTriggerActions.h"

namespace game {

void RegisterDebugTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<BuildManager>();
    registry.RegisterComponent<Test::Scripts::TestGameplay>();
    registry.RegisterComponent<Test::Scripts::TestMultiplayer>();
    registry.RegisterComponent<Test::Scripts::TestProjectOnPlane>();
    registry.RegisterComponent<Test::Scripts::TestTriggerActions>();
}

}  // namespace game
