#pragma once

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

// Makes the UI components nameable in scene and template files.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine::ui
