/*
 * Turns movement and health events into sound reactions. Handlers connected in the constructor
 * clear a travelled distance on state changes and on leaving or touching the ground, while the
 * controller's after-update event adds to it and may play a step once it reaches a threshold.
 * Surface sounds go to SurfacesService with the collider or ladder involved; the others go to
 * ReactionsService at the body's position. Missing data or a missing service silences the sounds
 * that need it.
 */
#include "game/characters/player/PlayerCharacterSound.h"

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/time/Time.h"
#include "game/characters/data/CharacterReactionsData.h"
#include "game/characters/data/PlayerReactionsData.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/KLadder.h"
#include "game/characters/motor/SwimmingState.h"
#include "game/characters/player/PlayerCharacterAnimator.h"
#include "game/characters/player/PlayerCharacterEvents.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/core/presenters/PlayerPresenterObserver.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"

namespace game {

PlayerCharacterSound::PlayerCharacterSound(
    PlayerCharacterAnimator& animator, PlayerPresenterObserver& playerObserver,
    PlayerCharacterType& playerCharacter, engine::motor::CharacterMotor& motor,
    IPlayerSubscriptions& playerSubscriptions, IControllerSubscriptions& controllerSubscriptions,
    const CharacterReactionsData* data, const PlayerReactionsData* playerReactionsData,
    std::shared_ptr<ReactionsService> reactionsService, std::shared_ptr<SurfacesService> surfacesService)
    : _playerCharacter(playerCharacter),
      _motor(&motor),
      _data(data),
      _playerReactionsData(playerReactionsData),
      _reactionsService(std::move(reactionsService)),
      _surfacesService(std::move(surfacesService)),
      _animator(animator),
      _playerObserver(playerObserver),
      _lastPosition(motor.TransientPosition()) {
    // Standing, crouching and climbing each begin a new stride, so distance gathered in the
    // previous state cannot trigger an early step in the new one.
    _subscriptions.push_back(
        playerSubscriptions.OnEnterStandingStateEvent().Connect(this, &PlayerCharacterSound::ResetDistance));
    _subscriptions.push_back(
        playerSubscriptions.OnEnterCrouchingStateEvent().Connect(this, &PlayerCharacterSound::ResetDistance));
    _subscriptions.push_back(
        playerSubscriptions.OnEnterClimbingStateEvent().Connect(this, &PlayerCharacterSound::ResetDistance));
    _subscriptions.push_back(
        playerSubscriptions.OnEnterSwimmingStateEvent().Connect(this, &PlayerCharacterSound::OnSplash));
    _subscriptions.push_back(
        playerSubscriptions.OnStartJumpEvent().Connect(this, &PlayerCharacterSound::OnJump));
    _subscriptions.push_back(
        controllerSubscriptions.OnLeaveGroundEvent().Connect(this, &PlayerCharacterSound::OnLeaveGround));
    _subscriptions.push_back(
        controllerSubscriptions.OnLandedGroundEvent().Connect(this, &PlayerCharacterSound::OnLanded));
    _subscriptions.push_back(
        controllerSubscriptions.OnAfterUpdateEvent().Connect(this, &PlayerCharacterSound::OnAfterUpdate));
    _subscriptions.push_back(_playerObserver.OnDamagedEvent.Connect(this, &PlayerCharacterSound::OnDamaged));
    _subscriptions.push_back(_playerObserver.OnDeadEvent.Connect(this, &PlayerCharacterSound::OnDead));
    _subscriptions.push_back(_playerObserver.OnAliveEvent.Connect(this, &PlayerCharacterSound::OnAlive));
}

void PlayerCharacterSound::Dispose() { _subscriptions.clear(); }

// Reads the motor live while it exists. Once it is gone, the position of the last after-update is
// used, which is the origin if no update has run.
engine::Vector3 PlayerCharacterSound::Position() const {
    const engine::motor::CharacterMotor* motor = _motor.Get();
    return motor ? motor->TransientPosition() : _currentPosition;
}

void PlayerCharacterSound::ResetDistance() {
    _moveDistance = 0.0f;
    // The reference point has to move along with the total, or the next UpdateDistance would count
    // travel made before the reset.
    _lastPosition = Position();
}

void PlayerCharacterSound::OnSplash() {
    ResetDistance();
    if (!_data || !_surfacesService) return;
    if (engine::physics::Collider* water = _playerCharacter.GetWater())
        _surfacesService->TryReact(Position(), _data->CharacterLandingMaterial(), *water, true);
}

void PlayerCharacterSound::OnJump() {
    if (_playerReactionsData && _reactionsService)
        _reactionsService->React(Position(), _playerReactionsData->JumpReaction());
}

void PlayerCharacterSound::OnLeaveGround() {
    ResetDistance();
    // OnLanded measures the fall from this moment, which tells a short hop from a real drop.
    _lastGroundedTime = engine::Time::GameTime();
}

void PlayerCharacterSound::OnLanded() {
    // The stride restarts before any of the checks, so even a silent landing carries no distance
    // over from the air.
    ResetDistance();
    if (!_data || !_surfacesService) return;
    const engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor || !motor->Grounding().isStableOnGround) return;
    engine::physics::Collider* ground = motor->Grounding().groundCollider.Get();
    if (!ground) return;
    // With a minimum fall time of 0.3, leaving the ground at 5.0 and landing at 5.2 stays silent,
    // while landing at 5.4 plays.
    if (engine::Time::GameTime() - _lastGroundedTime < _data->MinFallTime()) return;
    _surfacesService->TryReact(Position(), _data->CharacterLandingMaterial(), *ground, true);
}

void PlayerCharacterSound::UpdateDistance() {
    // Only the part of the move along the velocity counts: a move of (0.3, 0, 0.4) with velocity
    // (2, 0, 0) adds 0.3. OnAfterUpdate returns early on a zero velocity, so there is a direction
    // to project on.
    _moveDistance +=
        engine::vec::Dot(_currentPosition - _lastPosition, engine::vec::Normalized(_currentVelocity));
    _lastPosition = _currentPosition;
}

void PlayerCharacterSound::OnAfterUpdate(float) {
    const engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor) return;
    _currentPosition = motor->TransientPosition();
    _currentVelocity = motor->BaseVelocity();
    // A body without velocity of its own may still be moved by something else, so the reference
    // point follows it without adding distance. The stride gathered so far is kept.
    if (_currentVelocity == engine::vec::Zero) {
        _lastPosition = _currentPosition;
        return;
    }
    if (!_data || !_surfacesService) return;
    if (_playerCharacter.IsDefaultState() && !_animator.IsIdle()) {
        UpdateDistance();
        const float threshold =
            _animator.IsRun() ? _data->MinRunningStepDistance() : _data->MinWalkingStepDistance();
        if (_moveDistance < threshold) return;
        // The excess is dropped: at 2.1 with a threshold of 2.0, the next stride starts from 0.
        // This comes before the ground check, so a stride completed in the air passes silently
        // instead of sounding late.
        _moveDistance = 0.0f;
        if (!motor->Grounding().isStableOnGround) return;
        if (engine::physics::Collider* ground = motor->Grounding().groundCollider.Get())
            _surfacesService->TryReact(_currentPosition, _data->CharacterFootStepMaterial(), *ground, true);
    } else if (_playerCharacter.IsClimbingState() && !_animator.IsIdle()) {
        UpdateDistance();
        if (_moveDistance < _data->MinClimbingStepDistance()) return;
        _moveDistance = 0.0f;
        // Without a ladder the step is used up with no sound. The ladder's game object takes the
        // place of the ground collider as the surface.
        if (KLadder* ladder = _playerCharacter.GetLadder())
            _surfacesService->TryReact(_currentPosition, _data->CharacterFootStepMaterial(),
                                       ladder->GetGameObject(), true);
    }
}

void PlayerCharacterSound::OnDamaged() {
    const float now = engine::Time::GameTime();
    // With a cooldown of 0.5, a hit at 10.0 blocks others until 10.5. A hit at 10.3 is ignored and
    // does not lengthen the wait, and one at exactly 10.5 plays.
    if (now < _nextDamageReactionTime) return;
    const float cooldown = _playerReactionsData ? _playerReactionsData->HurtReactionCooldown() : 0.0f;
    _nextDamageReactionTime = now + cooldown;
    if (_playerReactionsData && _reactionsService)
        _reactionsService->React(Position(), _playerReactionsData->HurtReaction());
}

void PlayerCharacterSound::OnDead() {
    if (_playerReactionsData && _reactionsService)
        _reactionsService->React(Position(), _playerReactionsData->DeathReaction());
}

void PlayerCharacterSound::OnAlive() {
    if (_playerReactionsData && _reactionsService)
        _reactionsService->React(Position(), _playerReactionsData->AliveReaction());
}

}  // namespace game
