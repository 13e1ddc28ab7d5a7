#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Makes every component and data-asset type of the engine and the game known to the registry
// by name, so that scenes, templates and data files can name them. The one place a new module
// or subsystem adds its types: the game program and the test harness both call it.
void RegisterGameTypes(engine::TypeRegistry& registry);

}  // namespace game
