/*
 * Builds the body's movement states and one state machine over them, then relays what happens
 * there. State events are passed on as player notifications, and the presenter observer's death
 * and revival events force transitions to the dead and default states. Queries ask either the
 * machine's current state or one particular state object. Construction runs in a fixed order:
 * looker, states, machine, contexts, transitions and, last, subscriptions.
 */
#include "game/characters/player/PlayerCharacterType.h"

#include "engine/math/Math.h"
#include "game/characters/motor/AbstractState.h"
#include "game/characters/motor/ClimbingState.h"
#include "game/characters/motor/DeadState.h"
#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/MovableLooker.h"
#include "game/characters/motor/PlayerStateTransitions.h"
#include "game/characters/motor/StateMachine.h"
#include "game/characters/motor/SwimmingState.h"
#include "game/characters/player/PlayerCharacterEvents.h"
#include "game/core/presenters/PlayerPresenterObserver.h"

namespace game {

PlayerCharacterType::PlayerCharacterType(PlayerPresenterObserver& presenterObserver,
                                         engine::motor::CharacterMotor& motor, CharacterCasts& casts,
                                         const CharacterControllerData& data,
                                         IPlayerNotifications& notifications, engine::Transform& viewRoot,
                                         engine::Transform& swimmingReference,
                                         engine::Transform& lookDirection)
    : _presenterObserver(presenterObserver), _notifications(notifications), _lookDirection(&lookDirection) {
    // Three of the states take a reference to the looker, so it has to exist before them.
    _looker = std::make_unique<MovableLooker>(viewRoot, motor, data);
    _defaultState = std::make_unique<DefaultState>(motor, *_looker, data, casts);
    _swimmingState = std::make_unique<SwimmingState>(motor, *_looker, data, casts, swimmingReference);
    _climbingState = std::make_unique<ClimbingState>(motor, data, casts);
    _deadState = std::make_unique<DeadState>(motor, *_looker);

    // The body starts standing before anything below is wired, so that first entry reaches
    // nobody.
    _stateMachine = std::make_unique<game::StateMachine>(*_defaultState);
    // The inherited pointer only borrows the machine that _stateMachine owns.
    StateMachine = _stateMachine.get();
    _defaultState->SetContext(*_stateMachine);
    _swimmingState->SetContext(*_stateMachine);
    _climbingState->SetContext(*_stateMachine);
    _deadState->SetContext(*_stateMachine);

    // The dead state is not handed over here; OnDead and OnAlive make the switches into and out of
    // it directly.
    InstallPlayerStateTransitions(*_defaultState, *_swimmingState, *_climbingState);

    // The handlers capture this pointer by value and not the object itself, so they need the
    // notifications to stay alive while subscribed.
    IPlayerNotifications* raise = &_notifications;
    _subscriptions.push_back(_defaultState->OnJumpEvent.Connect([raise] { raise->OnStartJump(); }));
    // A jump from the ground and one out of the water raise the same notification, so listeners
    // cannot tell them apart by it.
    _subscriptions.push_back(_swimmingState->OnJumpEvent.Connect([raise] { raise->OnStartJump(); }));
    _subscriptions.push_back(
        _defaultState->OnEnterStandingStateEvent.Connect([raise] { raise->OnEnterStandingState(); }));
    _subscriptions.push_back(
        _defaultState->OnEnterCrouchingStateEvent.Connect([raise] { raise->OnEnterCrouchingState(); }));
    _subscriptions.push_back(
        _swimmingState->OnEnterStateEvent.Connect([raise] { raise->OnEnterSwimmingState(); }));
    _subscriptions.push_back(
        _climbingState->OnEnterStateEvent.Connect([raise] { raise->OnEnterClimbingState(); }));
    _subscriptions.push_back(_deadState->OnEnterStateEvent.Connect([raise] { raise->OnEnterDeadState(); }));

    _subscriptions.push_back(_presenterObserver.OnDeadEvent.Connect(this, &PlayerCharacterType::OnDead));
    _subscriptions.push_back(_presenterObserver.OnAliveEvent.Connect(this, &PlayerCharacterType::OnAlive));
}

// The base class destructor runs after the owned machine is freed, so the borrowed pointer is
// cleared first.
PlayerCharacterType::~PlayerCharacterType() { StateMachine = nullptr; }

CharacterState PlayerCharacterType::State() const {
    Machine::AbstractState* state = _stateMachine->State();
    return state ? state->GetState() : CharacterState::None;
}

// Asks the state object instead of comparing State() with one value, so it holds whatever stance
// the default state is in.
bool PlayerCharacterType::IsDefaultState() const { return _defaultState->IsActive(); }

bool PlayerCharacterType::IsSprintingState() const {
    return _defaultState->IsActive() && _defaultState->IsSprint();
}

bool PlayerCharacterType::IsSwimmingState() const { return _swimmingState->IsActive(); }

bool PlayerCharacterType::IsDeadState() const { return _deadState->IsActive(); }

engine::physics::Collider* PlayerCharacterType::GetWater() const {
    return _swimmingState->GetWaterCollider();
}

KLadder* PlayerCharacterType::GetLadder() const { return _climbingState->GetLadder(); }

void PlayerCharacterType::UpdatePlayerViewRotation(const engine::Vector3& viewDirection) {
    if (engine::Transform* look = _lookDirection.Get()) {
        // Only the pitch is kept: a view direction with a yaw of 90 degrees and a pitch of 20
        // gives the local rotation (20, 0, 0).
        const float pitch =
            engine::quat::EulerAngles(engine::quat::LookRotation(viewDirection, engine::vec::Up)).x;
        look->SetLocalRotation(engine::quat::Euler(pitch, 0.0f, 0.0f));
    }
    // Runs even when the look transform is gone, so the view direction still gets through.
    AbstractCharacterType::UpdatePlayerViewRotation(viewDirection);
}

void PlayerCharacterType::OnDead() { _stateMachine->TransitionTo(*_deadState); }

void PlayerCharacterType::OnAlive() { _stateMachine->TransitionTo(*_defaultState); }

void PlayerCharacterType::Dispose() { _subscriptions.clear(); }

}  // namespace game
