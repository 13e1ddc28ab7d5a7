#include "engine/render/RenderTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace engine::render {

void RegisterRenderTypes(TypeRegistry& registry) { registry.RegisterComponent<Camera>(); }

}  // namespace engine::render
