#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/ai/AIAgentTypes.h"
#include "game/characters/ai/AICharacterInputs.h"
#include "game/core/utils/MinMax.h"

namespace engine {
class RoutineHost;
namespace motor {
class CharacterMotor;
}
}  // namespace engine

namespace game {

class AIAgentData;
class AIAnimation;
class AIBehaviour;
class AICharacterAnimator;
class AIConditions;
class AIConditionsFactory;
class AIContext;
class AIInteractions;
class AISensation;
class CharacterController;
class FleeAction;
class FloatStatsModel;
class FollowAction;
class IAction;
class IAISeeker;
class IStateInput;
class InteractableRegister;
class MonsterPresenter;
class RotationAction;
class UnitView;
class WanderAction;

// What an agent drives of its monster's body.
struct AIAgentBody {
    std::shared_ptr<AIAgentData> data;
    CharacterController* controller = nullptr;
    // The path requester; it also hosts the agent's routines (routineHost).
    std::shared_ptr<IAISeeker> seeker;
    engine::RoutineHost* routineHost = nullptr;
    AICharacterAnimator* animator = nullptr;

    // The parts of the monster's AICharacterView; throws engine::NullReferenceException naming
    // the unit when it has no view, no character or no agent data.
    static AIAgentBody Of(MonsterPresenter& presenter);
};

// The hub of one monster: its senses, door use, behaviour and actions, turned each frame into
// the inputs of its body. The routines it starts on its monster hold its behaviour weakly and
// stop once the agent is gone.
class AIAgent final : public engine::IDisposable {
public:
    AIAgent(std::shared_ptr<MonsterPresenter> presenter, AIContext& context,
            const AIConditionsFactory& conditionsFactory,
            std::shared_ptr<InteractableRegister> interactables);
    // The same over given body parts (tests, other bodies).
    AIAgent(std::shared_ptr<MonsterPresenter> presenter, AIContext& context,
            const AIConditionsFactory& conditionsFactory, std::shared_ptr<InteractableRegister> interactables,
            AIAgentBody body);
    ~AIAgent() override;
    AIAgent(const AIAgent&) = delete;
    AIAgent& operator=(const AIAgent&) = delete;

    void UpdateStartingPosition();
    // Drops the follow action's path and the damage subscription. Running routines go on.
    void Dispose() override;
    void OnDamaged(MonsterPresenter& presenter, UnitView* attacker, float amount);

    const AIAgentData& GetData() const { return *_data; }
    IAISeeker* GetSeeker() const { return _seeker.get(); }
    engine::RoutineHost* GetRoutineHost() const { return _routineHost; }
    AISensation& GetSensation() const { return *_sensation; }
    AIBehaviour& GetBehaviour() const { return *_behaviour; }
    AIAnimation& GetAnimation() const { return *_animation; }
    const AICharacterInputs& GetInputs() const { return _inputs; }
    const std::shared_ptr<MonsterPresenter>& GetPresenter() const { return _presenter; }
    // The monster's name, for the log.
    const std::string& GetName() const { return _name; }

    engine::Vector3 GetPosition() const;
    engine::Vector3 GetDirection() const;
    engine::Vector3 GetVelocity() const;

    bool IsFleeFinished() const;
    bool IsFollowFinished() const;
    bool IsWanderFinished() const;
    bool IsRotationFinished() const;
    bool HasAnyTarget() const;
    bool HasSuspiciousTarget() const;
    bool HasExpiredSuspiciousTarget() const;
    bool HasAttackerTarget() const;
    bool IsDead() const;
    // The health value itself against fleeLowHealthPercent (0.2 of a health of 100).
    bool IsLowHealth() const;

    // Full health, blank then wander, default sprint.
    void Reset();
    void ResetSprint();
    void SetWaypoints(std::vector<engine::Vector3> waypoints) { _waypoints = std::move(waypoints); }
    const std::vector<engine::Vector3>& GetWaypoints() const { return _waypoints; }
    void SetStartingPosition(const engine::Vector3& position) { _startingPosition = position; }
    const engine::Vector3& GetStartingPosition() const { return _startingPosition; }

    void SetMovementWalk() { _isSprint = false; }
    void SetMovementSprint() { _isSprint = true; }
    bool IsSprint() const { return _isSprint; }
    void Stop() { _pause = true; }
    void Resume() { _pause = false; }
    void StopMovement() { _pauseMovement = true; }
    void ResumeMovement() { _pauseMovement = false; }
    void StopRotation() { _pauseRotation = true; }
    void ResumeRotation() { _pauseRotation = false; }
    bool IsMovementPaused() const { return _pauseMovement; }
    bool IsRotationPaused() const { return _pauseRotation; }

    void Follow(engine::Transform& target);
    void Follow(const engine::Vector3& position);
    void Flee(const engine::Vector3& position, float distance);
    void Flee(engine::Transform& threat, float distance);
    void Wander(const MinMaxFloat& distance, const MinMaxFloat& delay);
    void Wander(const engine::Vector3& position, const MinMaxFloat& distance, const MinMaxFloat& delay);
    void Wander(engine::Transform& target, const MinMaxFloat& distance, const MinMaxFloat& delay);
    void Wander(const std::vector<engine::Vector3>& positions, WaypointsOrder order,
                const MinMaxFloat& delay);

    // A duration of 0 or less turns until another rotation replaces this one.
    void RotateTowards(engine::Transform& target, float duration);
    void RotateTowards(const engine::Vector3& position, float duration);
    void RotateAway(const engine::Vector3& position, float duration);
    void RotateAway(engine::Transform& target, float duration);

    void SetInput(const engine::Vector3& move, const engine::Vector3& look);
    void SetLookInput(const engine::Vector3& look);
    void SetMoveInput(const engine::Vector3& move);

    // Once per frame from the AI system.
    void Execute();
    void UpdateSensation();
    void UpdateInteractions();
    void UpdateBehaviour();
    void UpdateMovement();
    void UpdateRotation();
    // Hands the body a zero movement, once per stop: a paused agent, or one at minimum health,
    // writes nothing more, and the body would otherwise walk on with its last inputs.
    void Freeze();

    IAction* GetMovement() const { return _movement; }
    IAction* GetRotation() const { return _rotation; }
    FollowAction& GetFollowAction() const { return *_followAction; }
    WanderAction& GetWanderAction() const { return *_wanderAction; }
    FleeAction& GetFleeAction() const { return *_fleeAction; }
    RotationAction& GetRotationAction() const { return *_rotationAction; }

private:
    AICharacterInputs _inputs;
    std::shared_ptr<MonsterPresenter> _presenter;
    AIContext& _context;
    std::shared_ptr<FloatStatsModel> _health;
    std::shared_ptr<AIAgentData> _data;
    CharacterController* _controller = nullptr;
    engine::Ref<engine::motor::CharacterMotor> _motor;
    std::shared_ptr<IAISeeker> _seeker;
    engine::RoutineHost* _routineHost = nullptr;
    std::string _name;
    bool _isSprint = false;
    IStateInput* _stateInput = nullptr;
    std::unique_ptr<AIConditions> _conditions;
    std::unique_ptr<AISensation> _sensation;
    std::unique_ptr<FollowAction> _followAction;
    std::unique_ptr<RotationAction> _rotationAction;
    std::unique_ptr<FleeAction> _fleeAction;
    std::unique_ptr<WanderAction> _wanderAction;
    engine::Vector3 _startingPosition{0.0f, 0.0f, 0.0f};
    std::unique_ptr<AIInteractions> _interactions;
    std::unique_ptr<AIAnimation> _animation;
    std::unique_ptr<AIBehaviour> _behaviour;
    std::vector<engine::Vector3> _waypoints;
    IAction* _movement = nullptr;
    IAction* _rotation = nullptr;
    bool _hasMoveInput = false;
    bool _hasRotationInput = false;
    bool _pauseMovement = false;
    bool _pauseRotation = false;
    bool _pause = false;
    bool _frozen = false;
    engine::Subscription _damagedSubscription;
};

}  // namespace game
