#pragma once

#include <cstdint>

#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Transform.h"
#include "game/gameplay/ai/IAction.h"
#include "game/gameplay/ai/RepathSources.h"
#include "game/gameplay/ai/Sources.h"

namespace game {

class AIAgent;
class AIPath;
class IAISeeker;

// Walks a path towards a transform (endlessly, with path updates), a point or a prepared path,
// and is the only action that writes movement. It holds at most one claimed path. Following a
// transform that is destroyed ends the action.
class FollowAction final : public AbstractAction {
public:
    // The look-ahead distance.
    static constexpr float MinLookTargetDistance = 2.0f;

    explicit FollowAction(AIAgent& agent);
    ~FollowAction() override;

    void StartFollow(engine::Transform& target);
    void StartFollow(const engine::Vector3& position);
    void StartFollow(AIPath& path);
    void ReleasePath();
    void OnPathComplete(AIPath& path);
    // Leaves the requester's completions and lets the held path go.
    void Dispose() override;

    AIPath* GetPath() const { return _path; }
    int32_t GetIndex() const { return _index; }
    float GetDistance() const { return _distance; }

protected:
    void Process() override;

private:
    void Restart(bool isFinite);

    AIAgent& _agent;
    IAISeeker* _seeker = nullptr;
    float _minWaypointDistance = 0.0f;
    float _stopDistance = 0.0f;
    float _repathRate = 0.0f;
    IPositionSource* _source = nullptr;
    IRepath* _repath = nullptr;
    AIPath* _path = nullptr;
    int32_t _index = 0;
    bool _isFinite = false;
    float _distance = 0.0f;
    float _lastRepathTime = 0.0f;
    // Whether the path is asked for towards _source (not a prepared path).
    bool _followsSource = false;
    TransformPositionSource _transformSource;
    Vector3PositionSource _vectorSource;
    RepathPositionSource _repathPosition;
    RepathDirectSource _repathDirect;
    engine::Subscription _pathCompleteSubscription;
};

}  // namespace game
