#pragma once

#include "engine/core/Event.h"
#include "engine/math/Types.h"

namespace game {

// A pose that tells its listeners whenever it is set, changed or not.
class PositionModel {
public:
    engine::Vector3 Position{0.0f, 0.0f, 0.0f};
    engine::Quaternion Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Event<PositionModel&> OnChangedEvent;

    void SetPosition(const engine::Vector3& position, const engine::Quaternion& rotation) {
        Position = position;
        Rotation = rotation;
        OnChangedEvent.Raise(*this);
    }
};

}  // namespace game
