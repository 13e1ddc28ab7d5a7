#pragma once

#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace engine::render {

// How a renderer takes part in shadows. ShadowsOnly casts shadows without being drawn: a
// first-person body hides from its own camera that way and still throws its shadow.
enum class ShadowCastingMode : int32_t { Off = 0, On = 1, ShadowsOnly = 2 };

// What every renderer shares. Nothing is drawn; the state is what a frame would show and
// what tests read back.
class Renderer : public Component {
public:
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    ShadowCastingMode GetShadowCastingMode() const { return shadowCastingMode; }
    void SetShadowCastingMode(ShadowCastingMode mode) { shadowCastingMode = mode; }
    bool GetReceiveShadows() const { return receiveShadows; }
    void SetReceiveShadows(bool value) { receiveShadows = value; }

    // Drawn into the cameras' images: active, enabled and not shadows only.
    bool IsDrawn() const;
    // Throws a shadow: active, enabled and not Off (a mode outside the enumeration counts as Off).
    bool CastsShadows() const;

    ENGINE_FIELDS(Renderer, shadowCastingMode, receiveShadows)
};

// A mesh deformed by a skeleton (a character's body).
class SkinnedMeshRenderer : public Renderer {
public:
    ENGINE_FIELDS_DERIVED(SkinnedMeshRenderer, Renderer)
};

}  // namespace engine::render
