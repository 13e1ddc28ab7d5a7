#pragma once

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace engine::render {

// A switchable full-screen effect of the render pipeline (colour grading, interference).
// Nothing is drawn: the flag is the state a screen would show and tests read. Shared by
// address, so every holder sees the same switch.
class RendererFeature : public DataAsset {
public:
    bool isActive = true;

    bool IsActive() const { return isActive; }
    void SetActive(bool active) { isActive = active; }

    ENGINE_FIELDS(RendererFeature, isActive)
};

}  // namespace engine::render
