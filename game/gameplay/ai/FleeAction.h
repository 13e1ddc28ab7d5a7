#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Transform.h"
#include "game/gameplay/ai/IAction.h"
#include "game/gameplay/ai/Sources.h"

namespace game {

class AIAgent;
class FollowAction;

// Keeps asking for a path away from a threat and walks it through the follow action, until the
// threat is far enough (a fixed point always can be; a transform only with a positive distance).
// A threat transform that is destroyed ends the flight.
class FleeAction final : public AbstractAction {
public:
    FleeAction(AIAgent& agent, FollowAction& followAction);

    void StartFlee(const engine::Vector3& threatPosition, float distance);
    void StartFlee(engine::Transform& threat, float distance);
    void UpdateFleePath();

protected:
    void Process() override;

private:
    AIAgent& _agent;
    FollowAction& _followAction;
    float _checkThreatRate = 0.0f;
    float _nextPositionDistance = 0.0f;
    IThreatSource* _threatSource = nullptr;
    // Not reset by a new flight.
    float _lastCheckTime = 0.0f;
    float _distance = 0.0f;
    bool _isFinite = false;
    TransformThreatSource _transformSource;
    Vector3ThreatSource _vectorSource;
};

}  // namespace game
