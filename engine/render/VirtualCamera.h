#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine::render {

// A pose a camera brain may give its camera: the object's own world pose. Among the live ones
// (enabled, object active) the brain follows the highest priority, and among equals the one
// that became live last.
class VirtualCamera : public Component {
public:
    int32_t priority = 10;
    // Vertical, in degrees.
    float fieldOfView = 60.0f;

    ENGINE_FIELDS(VirtualCamera, priority, fieldOfView)

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A virtual camera that orbits a target; whoever drives it moves its object and reads `follow`
// and `lookAt`.
class FreeLookCamera : public VirtualCamera {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;

    ENGINE_FIELDS_DERIVED(FreeLookCamera, VirtualCamera, follow, lookAt)
};

// The live virtual cameras of one application, in the order they became live.
class VirtualCameras {
public:
    explicit VirtualCameras(Application&) {}

    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);
    // The highest priority, the latest among equals; null when none is live.
    VirtualCamera* Best() const;

private:
    std::vector<VirtualCamera*> _live;
};

}  // namespace engine::render
