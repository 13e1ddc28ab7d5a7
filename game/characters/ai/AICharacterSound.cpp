/*
 * Turns a monster's movement and animation events into surface and reaction effects at its
 * position. The constructor subscribes the handlers, and Dispose drops all the subscriptions
 * together. Leaving the ground stores a time that the next landing reads to measure the fall.
 * Landings and footsteps go to the surfaces service with the collider underfoot, while taunts and
 * attacks go straight to the reactions service.
 */
#include "game/characters/ai/AICharacterSound.h"

#include "engine/motor/CharacterMotor.h"
#include "engine/time/Time.h"
#include "game/characters/ai/AIAgentReactionsData.h"
#include "game/characters/ai/AICharacterAnimatorEventsView.h"
#include "game/characters/data/CharacterReactionsData.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"

namespace game {

// The two data pointers are kept without ownership, so the assets must outlive this object,
// whereas the services are shared.
AICharacterSound::AICharacterSound(engine::motor::CharacterMotor& motor,
                                   IControllerSubscriptions& controllerSubscriptions,
                                   const CharacterReactionsData* data,
                                   const AIAgentReactionsData* aiReactionsData,
                                   std::shared_ptr<SurfacesService> surfacesService,
                                   std::shared_ptr<ReactionsService> reactionsService,
                                   AICharacterAnimatorEventsView* animatorEvents)
    : _motor(&motor),
      _data(data),
      _aiReactionsData(aiReactionsData),
      _surfacesService(std::move(surfacesService)),
      _reactionsService(std::move(reactionsService)) {
    _controllerSubscriptions.push_back(
        controllerSubscriptions.OnLeaveGroundEvent().Connect(this, &AICharacterSound::OnLeaveGround));
    _controllerSubscriptions.push_back(
        controllerSubscriptions.OnLandedGroundEvent().Connect(this, &AICharacterSound::OnLanded));
    // Without an events view the body still reacts to landings, which come from the controller,
    // but has no footsteps, taunts or attack sounds.
    if (!animatorEvents) return;
    _controllerSubscriptions.push_back(
        animatorEvents->OnFootstepEvent.Connect(this, &AICharacterSound::OnFootstep));
    _controllerSubscriptions.push_back(
        animatorEvents->OnTauntEvent.Connect(this, &AICharacterSound::OnTaunt));
    _controllerSubscriptions.push_back(
        animatorEvents->OnMeleeAttackEvent.Connect(this, &AICharacterSound::OnMeleeAttack));
    _controllerSubscriptions.push_back(
        animatorEvents->OnRangeAttackEvent.Connect(this, &AICharacterSound::OnRangeAttack));
}

// Clearing the list releases the controller and the animation subscriptions alike, since both
// kinds are stored in it.
void AICharacterSound::Dispose() { _controllerSubscriptions.clear(); }

// The motor is held through a Ref and looked up on each call; when it is gone the world origin is
// returned.
engine::Vector3 AICharacterSound::Position() const {
    const engine::motor::CharacterMotor* motor = _motor.Get();
    return motor ? motor->TransientPosition() : engine::Vector3{0.0f, 0.0f, 0.0f};
}

// Starts the fall clock that OnLanded reads.
void AICharacterSound::OnLeaveGround() { _lastGroundedTime = engine::Time::GameTime(); }

void AICharacterSound::OnLanded() {
    if (!_data || !_surfacesService) return;
    const engine::motor::CharacterMotor* motor = _motor.Get();
    // Footsteps and landings both need stable ground and a live ground collider, because the
    // surface is chosen from that collider.
    if (!motor || !motor->Grounding().isStableOnGround) return;
    engine::physics::Collider* ground = motor->Grounding().groundCollider.Get();
    if (!ground) return;
    // Short hops stay silent. With a minimum of 0.5 s, leaving the ground at 10.0 and landing at
    // 10.3 gives 0.3 and returns, while a fall of exactly 0.5 s plays.
    if (engine::Time::GameTime() - _lastGroundedTime < _data->MinFallTime()) return;
    _surfacesService->TryReact(Position(), _data->CharacterLandingMaterial(), *ground, true);
}

void AICharacterSound::OnFootstep() {
    if (!_data || !_surfacesService) return;
    const engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor || !motor->Grounding().isStableOnGround) return;
    if (engine::physics::Collider* ground = motor->Grounding().groundCollider.Get())
        _surfacesService->TryReact(Position(), _data->CharacterFootStepMaterial(), *ground, true);
}

// Needs no ground contact, so a taunt also plays in mid-air.
void AICharacterSound::OnTaunt() {
    if (_aiReactionsData && _reactionsService && _aiReactionsData->TauntReaction())
        _reactionsService->React(Position(), _aiReactionsData->TauntReaction());
}

// The attack id is ignored: every melee attack of this monster plays the same reaction.
// OnRangeAttack works the same way with its own reaction.
void AICharacterSound::OnMeleeAttack(const std::string&) {
    if (_aiReactionsData && _reactionsService && _aiReactionsData->MeleeAttackReaction())
        _reactionsService->React(Position(), _aiReactionsData->MeleeAttackReaction());
}

void AICharacterSound::OnRangeAttack(const std::string&) {
    if (_aiReactionsData && _reactionsService && _aiReactionsData->RangeAttackReaction())
        _reactionsService->React(Position(), _aiReactionsData->RangeAttackReaction());
}

}  // namespace game
