#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "game/core/reactions/SurfaceMaterial.h"

namespace game {

// Says what the surface of its object is made of, for the objects that neither a layer nor a
// tag entry of the surface table describes.
class SurfaceView : public engine::Component {
public:
    SurfaceMaterial surfaceMaterial = SurfaceMaterial::None;

    SurfaceMaterial GetSurfaceMaterial() const { return surfaceMaterial; }

    ENGINE_FIELDS(SurfaceView, surfaceMaterial)
};

}  // namespace game
