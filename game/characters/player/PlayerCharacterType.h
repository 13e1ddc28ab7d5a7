#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/motor/AbstractCharacterType.h"
#include "game/characters/motor/CharacterState.h"

namespace engine::motor {
class CharacterMotor;
}
namespace engine::physics {
class Collider;
}

namespace game {

class CharacterCasts;
class ClimbingState;
class CharacterControllerData;
class DeadState;
class DefaultState;
class IPlayerNotifications;
class KLadder;
class MovableLooker;
class PlayerPresenterObserver;
class StateMachine;
class SwimmingState;

// The movement states of a player body and the transitions between them: standing (with
// crouching), swimming, climbing and dead. The player presenter's death sends the body to the dead
// state from wherever it is; its revival always lands it standing.
class PlayerCharacterType : public AbstractCharacterType, public engine::IDisposable {
public:
    PlayerCharacterType(PlayerPresenterObserver& presenterObserver, engine::motor::CharacterMotor& motor,
                        CharacterCasts& casts, const CharacterControllerData& data,
                        IPlayerNotifications& notifications, engine::Transform& viewRoot,
                        engine::Transform& swimmingReference, engine::Transform& lookDirection);
    ~PlayerCharacterType() override;
    PlayerCharacterType(const PlayerCharacterType&) = delete;
    PlayerCharacterType& operator=(const PlayerCharacterType&) = delete;

    CharacterState State() const;
    bool IsDefaultState() const;
    bool IsStandingState() const { return State() == CharacterState::Standing; }
    bool IsSprintingState() const;
    bool IsClimbingState() const { return State() == CharacterState::Climbing; }
    bool IsSwimmingState() const;
    bool IsDeadState() const;

    // The water being swum in; none out of the water or once that water is destroyed.
    engine::physics::Collider* GetWater() const;
    // The ladder being climbed; none off a ladder or once it is destroyed.
    KLadder* GetLadder() const;

    // The view's pitch turns the look-direction transform, then the current state hears of it.
    void UpdatePlayerViewRotation(const engine::Vector3& viewDirection) override;
    void OnDead();
    void OnAlive();
    // Ends the wiring to the presenter observer and the player notifications.
    void Dispose() override;

    DefaultState& GetDefaultState() const { return *_defaultState; }
    SwimmingState& GetSwimmingState() const { return *_swimmingState; }
    ClimbingState& GetClimbingState() const { return *_climbingState; }
    DeadState& GetDeadState() const { return *_deadState; }

protected:
    PlayerPresenterObserver& _presenterObserver;
    IPlayerNotifications& _notifications;
    std::unique_ptr<MovableLooker> _looker;
    std::unique_ptr<DefaultState> _defaultState;
    std::unique_ptr<SwimmingState> _swimmingState;
    std::unique_ptr<ClimbingState> _climbingState;
    std::unique_ptr<DeadState> _deadState;
    engine::Ref<engine::Transform> _lookDirection;
    std::unique_ptr<game::StateMachine> _stateMachine;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
