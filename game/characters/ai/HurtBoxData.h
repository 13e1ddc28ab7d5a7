#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"

namespace game {

// A hurt box described as data: the attack id that opens it, when and for how long.
struct HurtBoxData {
    std::string id;
    float delay = 0.0f;
    float duration = 0.1f;
    engine::Ref<engine::physics::Collider> hurtBox;

    ENGINE_FIELDS(HurtBoxData, id, delay, duration, hurtBox)

    const std::string& ID() const { return id; }
    float Delay() const { return delay; }
    float Duration() const { return duration; }
    engine::physics::Collider* HurtBox() const { return hurtBox.Get(); }
};

}  // namespace game
