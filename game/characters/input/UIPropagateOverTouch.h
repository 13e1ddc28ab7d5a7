#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Marks a UI element that does not block touch look while it is the selected object.
class UIPropagateOverTouch : public engine::Component {
public:
    ENGINE_FIELDS(UIPropagateOverTouch)
};

}  // namespace game
