#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// The part of a door that swings; `reverse` swings it the other way.
class DoorView : public engine::Component {
public:
    bool reverse = false;

    bool Reverse() const { return reverse; }

    ENGINE_FIELDS(DoorView, reverse)
};

}  // namespace game
