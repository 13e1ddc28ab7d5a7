#pragma once

#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Transform.h"
#include "game/core/utils/MinMax.h"
#include "game/gameplay/ai/IAction.h"
#include "game/gameplay/ai/Sources.h"

namespace game {

class AIAgent;
class FollowAction;

// Picks destinations one after another and walks to each through the follow action, pausing at
// each for a drawn delay. A monster that makes too little progress between two checks counts as
// stuck and moves on to its next destination. It never finishes by itself, except when the
// transform it wanders around is destroyed.
class WanderAction final : public AbstractAction {
public:
    WanderAction(AIAgent& agent, FollowAction& followAction);

    void StartWander(const MinMaxFloat& distance, const MinMaxFloat& delay);
    void StartWander(const engine::Vector3& position, const MinMaxFloat& distance, const MinMaxFloat& delay);
    void StartWander(engine::Transform& target, const MinMaxFloat& distance, const MinMaxFloat& delay);
    void StartWander(const std::vector<engine::Vector3>& positions, WaypointsOrder order,
                     const MinMaxFloat& delay);

    void UpdateWanderDestination();
    void UpdateStaleState(float time);
    float GetDistanceToDestination() const;

    const engine::Vector3& GetDestination() const { return _destination; }
    bool IsStale() const { return _isStale; }

protected:
    void Process() override;

private:
    void Start(IDestinationSource& source, const MinMaxFloat& delay);

    AIAgent& _agent;
    FollowAction& _followAction;
    float _staleCheckRate = 0.0f;
    float _staleThresholdDistance = 0.0f;
    IDestinationSource* _destinationSource = nullptr;
    engine::Vector3 _destination{0.0f, 0.0f, 0.0f};
    float _stopTime = 0.0f;
    MinMaxFloat _delayTime;
    bool _isStale = false;
    float _staleCheckTime = 0.0f;
    float _lastCheckedDistance = 0.0f;
    AIAgentDestinationSource _agentSource;
    Vector3DestinationSource _vectorSource;
    TransformDestinationSource _transformSource;
    WaypointsDestinationSource _waypointsSource;
};

}  // namespace game
