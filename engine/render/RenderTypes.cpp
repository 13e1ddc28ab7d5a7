#include "engine/render/RenderTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RendererFeature.h"

namespace engine::render {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Camera>();
    registry.RegisterDataAsset<RendererFeature>();
}

}  // namespace engine::render
