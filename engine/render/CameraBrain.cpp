/*
 * Keeps the enabled virtual cameras of each application in a list and lets a brain copy the pose
 * and field of view of the best one. Enabling adds to the list, disabling removes, and
 * ManualUpdate picks.
 */
#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::render {

namespace {

VirtualCameras& CamerasOf(const Component& component) {
    // The component's own application, which need not be the one being stepped.
    return component.GetApplication().Module<VirtualCameras>();
}

}  // namespace

void VirtualCamera::OnEnable() { CamerasOf(*this).Add(*this); }

void VirtualCamera::OnDisable() { CamerasOf(*this).Remove(*this); }

void VirtualCameras::Add(VirtualCamera& camera) {
    // Removing first avoids duplicates and moves the camera to the end, where it wins ties.
    Remove(camera);
    _live.push_back(&camera);
}

void VirtualCameras::Remove(VirtualCamera& camera) {
    _live.erase(std::remove(_live.begin(), _live.end(), &camera), _live.end());
}

VirtualCamera* VirtualCameras::Best() const {
    VirtualCamera* best = nullptr;
    // With priorities 5, 10, 10 in list order, the second 10 wins.
    for (VirtualCamera* camera : _live)
        if (!best || camera->priority >= best->priority) best = camera;
    return best;
}

void CameraBrain::ManualUpdate() {
    VirtualCamera* live = CamerasOf(*this).Best();
    // Stored even when null, so the brain stops reporting a camera it no longer follows.
    _active = live;
    if (!live) return;
    const Transform& pose = live->GetTransform();
    GetTransform().SetPositionAndRotation(pose.GetPosition(), pose.GetRotation());
    if (Camera* camera = GetComponent<Camera>()) camera->SetFieldOfView(live->fieldOfView);
}

}  // namespace engine::render
