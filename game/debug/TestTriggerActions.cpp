/*
 * Writes one info line per trigger callback from the names of the two objects; it keeps no state,
 * so enters and exits are not paired.
 */
#include "game/debug/TestTriggerActions.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace Test::Scripts {

void TestTriggerActions::OnTriggerEnter(engine::physics::Collider& other) {
    engine::Log::Info("[Trigger] " + GetName() + " enters: " + other.GetName());
}

void TestTriggerActions::OnTriggerExit(engine::physics::Collider& other) {
    engine::Log::Info("[Trigger] " + GetName() + " exits: " + other.GetName());
}

}  // namespace Test::Scripts
