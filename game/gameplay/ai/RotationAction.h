#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Transform.h"
#include "game/gameplay/ai/IAction.h"
#include "game/gameplay/ai/Sources.h"

namespace game {

class AIAgent;

// Turns the monster towards or away from something without moving it, for a duration or, with
// a duration of 0 or less, until another rotation replaces it. Turning towards a transform that
// is destroyed ends the rotation.
class RotationAction final : public AbstractAction {
public:
    explicit RotationAction(AIAgent& agent) : _agent(agent) {}

    void StartRotation(engine::Transform& target, bool isAway, float duration);
    void StartRotation(const engine::Vector3& position, bool isAway, float duration);

protected:
    void Process() override;

private:
    void Start(float duration);

    AIAgent& _agent;
    IRotationSource* _rotationSource = nullptr;
    float _finishTime = 0.0f;
    bool _isFinite = false;
    TransformRotationSource _transformSource;
    Vector3RotationSource _vectorSource;
};

}  // namespace game
