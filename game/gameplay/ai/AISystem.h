#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "game/core/units/IUnitListeners.h"
#include "game/core/utils/OrderedMap.h"
#include "game/gameplay/ai/AIContext.h"

namespace game {

class AIAgent;
class AIConditionsFactory;
class AISystemView;
class AIWaypointsView;
class InteractableRegister;
class MissionSystem;
class MonsterPresenter;
class MonsterRegister;
class PlayerPresenter;
class PlayerRegister;
class UnitService;
class UnitView;

// Keeps the registered players, gives every registered monster an agent and runs the agents
// once per frame unless paused (a mission completion pauses it until its banner has gone).
class AISystem final : public engine::di::ITickable,
                       public engine::IDisposable,
                       public IUnitListener<PlayerPresenter>,
                       public IUnitListener<MonsterPresenter> {
public:
    using Inject = engine::di::Inject<AISystemView, UnitService, AIConditionsFactory, MissionSystem>;

    // A null mission system never pauses the monsters.
    AISystem(std::shared_ptr<AISystemView> view, std::shared_ptr<UnitService> unitService,
             std::shared_ptr<AIConditionsFactory> conditionsFactory,
             std::shared_ptr<MissionSystem> missionSystem);
    ~AISystem() override;

    // Leaves the registers and the mission; the agents are not disposed.
    void Dispose() override;
    void Tick() override;

    void Pause();
    void Resume();
    void OnMissionMissionPause();
    void OnMissionMissionResume();
    bool IsPaused() const { return _paused; }

    void OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) override;
    void OnUnitRegistered(UnitView& view, const std::shared_ptr<MonsterPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<MonsterPresenter>& presenter) override;

    // The first route of the scene for the unit; null when it has none.
    AIWaypointsView* GetWaypointsView(const UnitView& view) const;
    // The route's points where they stand now; later moves of its transforms do not change it.
    static std::vector<engine::Vector3> GetWaypoints(const AIWaypointsView& waypoints);

    // Null when the monster has no agent.
    AIAgent* GetAgent(const UnitView& view) const;
    size_t AgentCount() const { return _agents.Size(); }
    AIContext& GetContext() { return _context; }

private:
    void Freeze();

    std::shared_ptr<AISystemView> _view;
    std::shared_ptr<MonsterRegister> _monsterRegister;
    std::shared_ptr<PlayerRegister> _playerRegister;
    std::shared_ptr<InteractableRegister> _interactableRegister;
    AIContext::Players _players;
    AIContext _context;
    std::shared_ptr<AIConditionsFactory> _conditionsFactory;
    std::shared_ptr<MissionSystem> _missionSystem;
    OrderedMap<const UnitView*, std::shared_ptr<AIAgent>> _agents;
    bool _paused = false;
    bool _listening = false;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
