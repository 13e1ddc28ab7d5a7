#pragma once

#include "engine/math/Math.h"

namespace game {

class ILocalPlayerListener;

// The local player's body as the facade drives it: who listens to its presenter and inventory,
// where it stands, and moving it at once (no interpolation).
class ILocalPlayer {
public:
    virtual ~ILocalPlayer() = default;
    // Replays the held presenter, then the held inventory, to the listener before subscribing it.
    virtual void AddListener(ILocalPlayerListener& listener) = 0;
    virtual void RemoveListener(ILocalPlayerListener& listener) = 0;
    virtual engine::Vector3 GetPosition() const = 0;
    virtual void Teleport(const engine::Vector3& position) = 0;
    // Also turns the view to look along the rotation's forward axis.
    virtual void Teleport(const engine::Vector3& position, const engine::Quaternion& rotation) = 0;
};

}  // namespace game
