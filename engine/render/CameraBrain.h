#pragma once

#include "engine/core/Fields.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine::render {

// Drives the camera on its own object from the live virtual cameras of its application. It
// never updates by itself: its owner calls ManualUpdate once per frame, after everything moved.
class CameraBrain : public Component {
public:
    // Moves this object to the live virtual camera's world pose and gives a Camera on this
    // object its field of view. Nothing changes when no virtual camera is live.
    void ManualUpdate();

    // The one the last ManualUpdate followed, or null.
    VirtualCamera* GetActiveVirtualCamera() const { return _active.Get(); }

    ENGINE_FIELDS(CameraBrain)

private:
    Ref<VirtualCamera> _active;
};

}  // namespace engine::render
