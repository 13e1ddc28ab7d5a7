#include "game/gameplay/ai/AIInteractions.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/GameObject.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/ai/AIAgent.h"

namespace game {

namespace {

// Room for the doors one monster has open at once; more only grow the list.
constexpr size_t kPendingDoors = 4;

}  // namespace

AIInteractions::AIInteractions(AIAgent& agent, std::shared_ptr<InteractableRegister> interactables)
    : _agent(agent),
      _data(agent.GetData()),
      _interactables(std::move(interactables)),
      _pending(std::make_shared<PendingCloses>()) {
    _pending->doors.reserve(kPendingDoors);
}

void AIInteractions::Execute() {
    _ray.origin = _agent.GetPosition() + engine::vec::Up * DefaultHeightOffset;
    _ray.direction = engine::vec::Normalized(_agent.GetVelocity());
    _hit = engine::physics::RaycastHit{};
    // A zero direction reaches nothing (a standing monster).
    if (engine::vec::SqrMagnitude(_ray.direction) == 0.0f) return;
    if (!engine::physics::Physics::Raycast(_ray.origin, _ray.direction, _hit, _data.interactionRayLength,
                                           _data.interactionLayers,
                                           engine::physics::QueryTriggerInteraction::Collide))
        return;
    if (!_hit.collider || !_interactables) return;
    // A door's collider is on its swinging leaf, below the unit.
    UnitView* unit = _hit.collider->GetGameObject().GetComponentInParent<UnitView>();
    if (!unit || !_interactables->ContainsPresenter(unit)) return;
    TryInteractWithDoor(*unit);
}

bool AIInteractions::TryInteractWithDoor(UnitView& unit) {
    if (!unit.data.Get() || unit.GetUnitData().Subcategory() != SubcategoryFlag::InteractionDoor)
        return false;
    if (!_interactables || !_interactables->ContainsPresenter(&unit)) return false;
    const ContainerModel& stats = _interactables->GetModel(unit)->stats;
    if (!ContainerExtensions::HasState(stats)) return false;
    const std::shared_ptr<BoolStatsModel>& state = ContainerExtensions::GetState(stats);
    if (state->GetValue()) return false;
    state->Change(true);
    // Written into one kept buffer: a monster using a door is part of the steady frame.
    _message.clear();
    _message.append("[AIInteractions] '")
        .append(_agent.GetName())
        .append("' opened '")
        .append(unit.GetName());
    _message.push_back('\'');
    engine::Log::Info(_message);
    engine::RoutineHost* host = _agent.GetRoutineHost();
    if (!host) return true;
    _pending->doors.push_back({state, host->GetApplication().GetClock().time + CloseDoorDelay});
    if (!_closerStarted) {
        _closerStarted = true;
        host->StartRoutine(TryCloseDoorRoutine(_pending, &host->GetApplication()));
    }
    return true;
}

engine::Routine AIInteractions::TryCloseDoorRoutine(std::shared_ptr<PendingCloses> pending,
                                                    engine::Application* app) {
    for (;;) {
        co_await engine::NextFrame();
        if (pending->doors.empty()) continue;
        const double now = app->GetClock().time;
        auto& doors = pending->doors;
        // In the order they were opened; a close may open or close other doors' stats, never
        // this list.
        for (size_t i = 0; i < doors.size();) {
            // A hair of slack: the clock's sum of frames lands on the deadline up to a rounding.
            if (now + 1e-6 < doors[i].at) {
                ++i;
                continue;
            }
            const std::shared_ptr<BoolStatsModel> state = std::move(doors[i].state);
            doors.erase(doors.begin() + static_cast<std::ptrdiff_t>(i));
            if (state->GetValue()) state->Change(false);
        }
    }
}

}  // namespace game
