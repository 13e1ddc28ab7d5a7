#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/net/MessageCodec.h"
#include "engine/net/NetworkBehaviour.h"

namespace engine::net {

// Replicates its object's world pose (and local scale) from the peer with authority to every
// other peer, on the unreliable channel: only the newest pose matters. The host has authority
// unless a subclass's OnIsServerAuthoritative says otherwise, which gives it to the owner.
class NetworkTransform : public NetworkBehaviour {
public:
    // Smallest changes worth sending.
    float positionThreshold = 0.001f;
    float rotationThresholdDegrees = 0.01f;
    float scaleThreshold = 0.001f;

    ENGINE_FIELDS(NetworkTransform, positionThreshold, rotationThresholdDegrees, scaleThreshold)

    bool IsServerAuthoritative() const { return OnIsServerAuthoritative(); }
    // Whether this peer drives the pose.
    bool HasAuthority() const;

protected:
    virtual bool OnIsServerAuthoritative() const { return true; }
    void OnNetworkSpawn() override;

private:
    friend class NetworkManager;
    // The pose to send when it moved enough since the last one sent.
    bool TakeChangedState(TransformStateMessage& out);
    void ApplyState(const TransformStateMessage& state);

    bool _hasSent = false;
    Vector3 _sentPosition{0.0f};
    Quaternion _sentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _sentScale{1.0f};
};

}  // namespace engine::net
