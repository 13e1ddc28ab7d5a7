/*
 * Registers the concrete render types with a type registry, components first and then the one data
 * asset. The abstract-like base Renderer is not in the list, only the types derived from it.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/HighlightManager.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFeature.h"
#include "engine/render/Sky.h"
#include "engine/render/VirtualCamera.h"

namespace engine::render {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Camera>();
    registry.RegisterComponent<Light>();
    registry.RegisterComponent<SkinnedMeshRenderer>();
    registry.RegisterComponent<LineRenderer>();
    registry.RegisterComponent<VirtualCamera>();
    registry.RegisterComponent<FreeLookCamera>();
    registry.RegisterComponent<CameraBrain>();
    registry.RegisterComponent<Sky>();
    registry.RegisterComponent<HighlightManager>();
    registry.RegisterComponent<SkyCycle>();
    registry.RegisterComponent<ParticleSystem>();
    // A renderer feature derives from DataAsset rather than Component, so it goes through the
    // other registration call.
    registry.RegisterDataAsset<RendererFeature>();
}

}  // namespace engine::render
