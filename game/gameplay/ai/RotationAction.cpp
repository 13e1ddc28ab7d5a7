/*
 * Gives the agent a look vector per frame from a transform or a fixed position, until the target
 * is gone or the time is up.
 */
#include "game/gameplay/ai/RotationAction.h"

#include "engine/time/Time.h"
#include "game/gameplay/ai/AIAgent.h"

namespace game {

void RotationAction::StartRotation(engine::Transform& target, bool isAway, float duration) {
    _transformSource.Set(_agent, target, isAway);
    _rotationSource = &_transformSource;
    Start(duration);
}

void RotationAction::StartRotation(const engine::Vector3& position, bool isAway, float duration) {
    _vectorSource.Set(_agent, position, isAway);
    _rotationSource = &_vectorSource;
    Start(duration);
}

void RotationAction::Start(float duration) {
    Finished = false;
    // Computed for every duration but read only for positive ones: at time 20 a duration of 3 ends
    // the rotation on the first frame past 23, while 0 sets no time limit.
    _finishTime = engine::Time::GameTime() + duration;
    _isFinite = duration > 0.0f;
}

void RotationAction::Process() {
    if (!_rotationSource) return;
    if (!_rotationSource->HasTarget() || (_isFinite && engine::Time::GameTime() > _finishTime)) {
        Finished = true;
        return;
    }
    _agent.SetLookInput(_rotationSource->GetLookVector());
}

}  // namespace game
