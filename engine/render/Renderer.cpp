/*
 * Both answers list the accepted modes explicitly, so a stored value outside the enumeration, such
 * as 7, is neither drawn nor casts shadows.
 */
#include "engine/render/Renderer.h"

namespace engine::render {

bool Renderer::IsDrawn() const {
    return IsActiveAndEnabled() &&
           (shadowCastingMode == ShadowCastingMode::Off || shadowCastingMode == ShadowCastingMode::On);
}

bool Renderer::CastsShadows() const {
    return IsActiveAndEnabled() && (shadowCastingMode == ShadowCastingMode::On ||
                                    shadowCastingMode == ShadowCastingMode::ShadowsOnly);
}

}  // namespace engine::render
