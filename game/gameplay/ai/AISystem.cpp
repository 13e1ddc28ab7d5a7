/*
 * Ties the lives of AI agents to the unit registers and drives them each frame. Register callbacks
 * fill _players, over which the shared context is built, and create or dispose one agent per
 * monster view. Tick runs the agents in _agents unless paused, and mission events switch the
 * pause. Dispose detaches from the registers and the mission, and the destructor calls it again
 * without harm.
 */
#include "game/gameplay/ai/AISystem.h"

#include "engine/core/Log.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AIConditionsFactory.h"
#include "game/gameplay/ai/AIWaypointsView.h"
#include "game/gameplay/mission/MissionSystem.h"

namespace game {

AISystem::AISystem(std::shared_ptr<AISystemView> view, std::shared_ptr<UnitService> unitService,
                   std::shared_ptr<AIConditionsFactory> conditionsFactory,
                   std::shared_ptr<MissionSystem> missionSystem)
    : _view(std::move(view)),
      _monsterRegister(unitService->GetMonsters()),
      _playerRegister(unitService->GetPlayers()),
      _interactableRegister(unitService->GetInteractables()),
      _context(_players),
      _conditionsFactory(std::move(conditionsFactory)),
      _missionSystem(std::move(missionSystem)) {
    // The casts choose between the two listener bases, one for players and one for monsters.
    _playerRegister->AddListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    _monsterRegister->AddListener(static_cast<IUnitListener<MonsterPresenter>&>(*this));
    _listening = true;
    if (_missionSystem) {
        _subscriptions.push_back(
            _missionSystem->OnMissionPauseEvent.Connect(this, &AISystem::OnMissionMissionPause));
        _subscriptions.push_back(
            _missionSystem->OnMissionResumeEvent.Connect(this, &AISystem::OnMissionMissionResume));
    }
}

AISystem::~AISystem() { Dispose(); }

void AISystem::Dispose() {
    // The flag makes a second call skip the removal, so an explicit Dispose followed by
    // destruction leaves the registers once.
    if (_listening) {
        _listening = false;
        _playerRegister->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
        _monsterRegister->RemoveListener(static_cast<IUnitListener<MonsterPresenter>&>(*this));
    }
    _subscriptions.clear();
}

void AISystem::Tick() {
    if (_paused) return;
    for (const auto& [view, agent] : _agents) {
        // This copy keeps the agent alive until its turn ends, even if its monster is unregistered
        // during Execute, and lets the handler still read its name.
        const std::shared_ptr<AIAgent> keep = agent;
        try {
            keep->Execute();
        } catch (...) {
            engine::LogCurrentException("[AISystem] Running the agent of '" + keep->GetName() + "'");
        }
    }
}

void AISystem::Pause() {
    // Agents are frozen only on the change to paused. Pauses are not counted: after two calls to
    // Pause, one Resume lets Tick run again.
    if (!_paused) Freeze();
    _paused = true;
}

void AISystem::Resume() { _paused = false; }

void AISystem::OnMissionMissionPause() { Pause(); }

void AISystem::OnMissionMissionResume() { Resume(); }

void AISystem::Freeze() {
    for (const auto& [view, agent] : _agents) agent->Freeze();
}

void AISystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) {
    _players.TryAdd(&view, presenter);
}

void AISystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>&) {
    _players.Remove(&view);
}

void AISystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<MonsterPresenter>& presenter) {
    // A view registered twice keeps its first agent.
    if (_agents.Contains(&view)) return;
    std::shared_ptr<AIAgent> agent;
    try {
        agent = std::make_shared<AIAgent>(presenter, _context, *_conditionsFactory, _interactableRegister);
        if (AIWaypointsView* waypoints = GetWaypointsView(view)) {
            agent->SetWaypoints(GetWaypoints(*waypoints));
            agent->Reset();
        }
    } catch (...) {
        // One broken monster does not stop the others, nor the register's other listeners.
        engine::LogCurrentException("[AISystem] Creating the agent of '" + view.GetName() + "'");
        return;
    }
    // Stored only once fully set up, so a failure above leaves the monster without an entry and
    // GetAgent returns null for it.
    _agents.TryAdd(&view, std::move(agent));
}

void AISystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<MonsterPresenter>&) {
    std::shared_ptr<AIAgent>* found = _agents.Find(&view);
    if (!found) return;
    // The found pointer leads into the table, so the agent is copied out before its entry goes.
    // Removing it first means GetAgent no longer finds it while it is being disposed.
    const std::shared_ptr<AIAgent> agent = *found;
    _agents.Remove(&view);
    agent->Dispose();
}

AIWaypointsView* AISystem::GetWaypointsView(const UnitView& view) const {
    if (!_view) return nullptr;
    for (const auto& waypoints : _view->Waypoints()) {
        AIWaypointsView* route = waypoints.Get();
        // Routes that no longer exist are passed over, as are those of other units.
        if (route && route->Unit() == &view) return route;
    }
    return nullptr;
}

std::vector<engine::Vector3> AISystem::GetWaypoints(const AIWaypointsView& waypoints) {
    std::vector<engine::Vector3> points;
    points.reserve(waypoints.Waypoints().size());
    // Points whose transform is gone are left out: four entries with one missing give three
    // points, in the same order.
    for (const auto& point : waypoints.Waypoints())
        if (engine::Transform* transform = point.Get()) points.push_back(transform->GetPosition());
    return points;
}

// The table keeps ownership; the pointer is good only while the monster stays registered, unless
// the caller holds the agent otherwise.
AIAgent* AISystem::GetAgent(const UnitView& view) const {
    const std::shared_ptr<AIAgent>* found = _agents.Find(&view);
    return found ? found->get() : nullptr;
}

}  // namespace game
