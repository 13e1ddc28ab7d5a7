#pragma once

#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// Where the dungeon entrance puts a player going in and coming out.
class EntranceView : public engine::Component {
public:
    engine::Ref<engine::Transform> enterPosition;
    engine::Ref<engine::Transform> exitPosition;

    // World positions; throw engine::NullReferenceException when the point is not set.
    engine::Vector3 EnterPosition() const { return enterPosition->GetPosition(); }
    engine::Vector3 ExitPosition() const { return exitPosition->GetPosition(); }

    ENGINE_FIELDS(EntranceView, enterPosition, exitPosition)
};

}  // namespace game
