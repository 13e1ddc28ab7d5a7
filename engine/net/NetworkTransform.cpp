/*
 * Decides when an object's pose has changed enough to send, and puts a received pose onto the
 * transform. Spawning enlists the component with the manager and clears the send history, so the
 * first TakeChangedState afterwards yields a pose unconditionally. Later calls compare against the
 * last pose taken; ApplyState leaves that history alone.
 */
#include "engine/net/NetworkTransform.h"

#include <cmath>

#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/scene/GameObject.h"

namespace engine::net {

bool NetworkTransform::HasAuthority() const {
    const NetworkManager* manager = GetNetworkManager();
    if (!manager || !manager->IsListening() || !IsSpawned()) return false;
    return IsServerAuthoritative() ? manager->IsServer() : IsOwner();
}

void NetworkTransform::OnNetworkSpawn() {
    _hasSent = false;
    if (NetworkManager* manager = GetNetworkManager()) {
        // An entry left from an earlier spawn is kept, so a respawn does not list the transform
        // twice.
        for (const auto& existing : manager->_transforms)
            if (existing.Get() == this) return;
        manager->_transforms.emplace_back(this);
    }
}

bool NetworkTransform::TakeChangedState(TransformStateMessage& out) {
    const Transform& t = GetTransform();
    const Vector3 position = t.GetPosition();
    const Quaternion rotation = t.GetRotation();
    const Vector3 scale = t.GetLocalScale();
    // Changes are measured from the last pose taken, so slow drift adds up: at a threshold of
    // 0.001, steps of 0.0004 pass on the third, at 0.0012.
    if (_hasSent) {
        const float dot = std::fabs(rotation.x * _sentRotation.x + rotation.y * _sentRotation.y +
                                    rotation.z * _sentRotation.z + rotation.w * _sentRotation.w);
        // Rounding can lift the dot product above 1, where acos gives NaN. The absolute value
        // above treats q and -q as the same rotation.
        const float angle = dot >= 1.0f ? 0.0f : 2.0f * std::acos(dot) * 57.2957795f;
        const Vector3 dp = position - _sentPosition;
        const Vector3 ds = scale - _sentScale;
        const bool moved = dp.x * dp.x + dp.y * dp.y + dp.z * dp.z > positionThreshold * positionThreshold;
        const bool scaled = ds.x * ds.x + ds.y * ds.y + ds.z * ds.z > scaleThreshold * scaleThreshold;
        if (!moved && !scaled && angle <= rotationThresholdDegrees) return false;
    }
    _hasSent = true;
    _sentPosition = position;
    _sentRotation = rotation;
    _sentScale = scale;
    out.position = position;
    out.rotation = rotation;
    out.scale = scale;
    return true;
}

void NetworkTransform::ApplyState(const TransformStateMessage& state) {
    Transform& t = GetTransform();
    t.SetPositionAndRotation(state.position, state.rotation);
    t.SetLocalScale(state.scale);
}

}  // namespace engine::net
