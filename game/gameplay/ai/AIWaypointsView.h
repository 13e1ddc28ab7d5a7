#pragma once

#include <vector>

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/units/UnitView.h"

namespace game {

// One monster's route: its points in order.
class AIWaypointsView final : public engine::Component {
public:
    engine::Ref<UnitView> unit;
    std::vector<engine::Ref<engine::Transform>> waypoints;

    ENGINE_FIELDS(AIWaypointsView, unit, waypoints)

    UnitView* Unit() const { return unit.Get(); }
    const std::vector<engine::Ref<engine::Transform>>& Waypoints() const { return waypoints; }
};

// The routes of a scene. The list is written with the scene; one left empty is filled, when
// the view wakes, with the routes among its children (as the editor would have filled it).
class AISystemView final : public engine::Component {
public:
    std::vector<engine::Ref<AIWaypointsView>> waypoints;

    ENGINE_FIELDS(AISystemView, waypoints)

    const std::vector<engine::Ref<AIWaypointsView>>& Waypoints() const { return waypoints; }

protected:
    void Awake() override;
};

}  // namespace game
