/*
 * Drives one monster: each Execute turns what it senses into inputs for its character controller.
 * Sensation, interactions and behaviour run first; the behaviour works through this agent, whose
 * Follow, Flee, Wander and Rotate methods start an action and make it the current one. One
 * movement and one rotation can be current together, and both are executed in the same tick. The
 * Set...Input methods write to the shared _inputs and raise flags, by which Execute decides
 * whether to send anything to the controller.
 */
#include "game/gameplay/ai/AIAgent.h"

#include "engine/core/Exceptions.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/motor/CharacterController.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/ai/AIBehaviour.h"
#include "game/gameplay/ai/AIConditionsFactory.h"
#include "game/gameplay/ai/AIInteractions.h"
#include "game/gameplay/ai/AIPathfinding.h"
#include "game/gameplay/ai/AISensation.h"
#include "game/gameplay/ai/FleeAction.h"
#include "game/gameplay/ai/FollowAction.h"
#include "game/gameplay/ai/RotationAction.h"
#include "game/gameplay/ai/WanderAction.h"
#include "game/gameplay/ai/animation/AIAnimation.h"

namespace game {

// The presenter is copied into the delegated call, not moved, because AIAgentBody::Of reads it in
// the same argument list and the order in which arguments are evaluated is not fixed.
AIAgent::AIAgent(std::shared_ptr<MonsterPresenter> presenter, AIContext& context,
                 const AIConditionsFactory& conditionsFactory,
                 std::shared_ptr<InteractableRegister> interactables)
    : AIAgent(presenter, context, conditionsFactory, std::move(interactables), AIAgentBody::Of(*presenter)) {}

AIAgent::AIAgent(std::shared_ptr<MonsterPresenter> presenter, AIContext& context,
                 const AIConditionsFactory& conditionsFactory,
                 std::shared_ptr<InteractableRegister> interactables, AIAgentBody body)
    : _presenter(std::move(presenter)), _context(context) {
    if (!_presenter) throw engine::ArgumentNullException("An agent needs its monster's presenter");
    UnitView* view = _presenter->GetView();
    // The name is settled before the body is checked, since the exception below uses it; a monster
    // without a view is called "monster".
    _name = view ? view->GetName() : std::string("monster");
    if (!body.data || !body.controller || !body.animator)
        throw engine::NullReferenceException("The monster '" + _name + "' has no body to drive");
    _health = ContainerExtensions::GetHealth(_presenter->GetModel()->stats);
    _data = std::move(body.data);
    _controller = body.controller;
    _motor = &_controller->Motor();
    _seeker = std::move(body.seeker);
    _routineHost = body.routineHost;
    _isSprint = _data->isSprintingByDefault;
    // Points at this object's own _inputs, so later edits there are what SetInputs receives, with
    // no need to assign the pointer again.
    _stateInput = &_inputs;
    // Needs _motor, set just above. Starting from the character's current forward keeps it facing
    // the same way until something supplies another look vector.
    _inputs.MovingData.LookVector = GetDirection();
    // The conditions get a reference to an agent that is still being built. They may keep it, but
    // must not query it while being created: HasAnyTarget, for one, goes through _sensation, which
    // is made on the next line.
    _conditions = conditionsFactory.Create(*this, _data->behaviour, _data->confidence);
    _sensation = std::make_unique<AISensation>(*this, _context);
    _followAction = std::make_unique<FollowAction>(*this);
    _rotationAction = std::make_unique<RotationAction>(*this);
    // Fleeing and wandering are both built on the follow action, so it has to exist before them
    // and outlive them.
    _fleeAction = std::make_unique<FleeAction>(*this, *_followAction);
    _wanderAction = std::make_unique<WanderAction>(*this, *_followAction);
    _startingPosition = GetPosition();
    _interactions = std::make_unique<AIInteractions>(*this, std::move(interactables));
    _animation = std::make_unique<AIAnimation>(*body.animator, *_data);
    _behaviour = std::make_unique<AIBehaviour>(*this, *_animation, *_conditions);
    // Subscribed last, because OnDamaged uses _sensation and may run as soon as the connection
    // exists.
    _damagedSubscription = _presenter->OnMonsterDamagedEvent.Connect(this, &AIAgent::OnDamaged);
}

AIAgent::~AIAgent() {
    // The behaviour's states point at the actions and the sensation: it goes first.
    _behaviour.reset();
}

void AIAgent::UpdateStartingPosition() { _startingPosition = GetPosition(); }

// Ends the follow action and stops damage events from reaching this agent; the parts themselves
// live on until the destructor.
void AIAgent::Dispose() {
    if (_followAction) _followAction->Dispose();
    _damagedSubscription.Reset();
}

void AIAgent::OnDamaged(MonsterPresenter&, UnitView* attacker, float amount) {
    _sensation->AddAttacker(attacker, amount);
}

engine::Vector3 AIAgent::GetPosition() const {
    engine::motor::CharacterMotor* motor = _motor.Get();
    // Once the motor is gone, the last recorded starting position stands in, so callers get a
    // usable point without checking. Direction and velocity fall back in the same way, to forward
    // and zero.
    return motor ? motor->TransientPosition() : _startingPosition;
}

engine::Vector3 AIAgent::GetDirection() const {
    engine::motor::CharacterMotor* motor = _motor.Get();
    return motor ? motor->CharacterForward() : engine::vec::Forward;
}

engine::Vector3 AIAgent::GetVelocity() const {
    engine::motor::CharacterMotor* motor = _motor.Get();
    return motor ? motor->Velocity() : engine::vec::Zero;
}

// Each of these asks its own action, whether or not it is the one _movement or _rotation points
// at, so the answer is about that action and not about the agent as a whole.
bool AIAgent::IsFleeFinished() const { return _fleeAction->IsFinished(); }
bool AIAgent::IsFollowFinished() const { return _followAction->IsFinished(); }
bool AIAgent::IsWanderFinished() const { return _wanderAction->IsFinished(); }
bool AIAgent::IsRotationFinished() const { return _rotationAction->IsFinished(); }
bool AIAgent::HasAnyTarget() const { return _sensation->HasTarget(); }
bool AIAgent::HasSuspiciousTarget() const { return _sensation->GetClosestSuspiciousTarget() != nullptr; }
bool AIAgent::HasExpiredSuspiciousTarget() const {
    return _sensation->GetClosestExpiredSuspiciousTarget() != nullptr;
}
bool AIAgent::HasAttackerTarget() const { return _sensation->GetClosestAttackerTarget() != nullptr; }
bool AIAgent::IsDead() const { return _health->IsMin(); }
bool AIAgent::IsLowHealth() const { return _health->GetValue() < _data->fleeLowHealthPercent; }

void AIAgent::Reset() {
    _health->Change(_health->GetMax());
    _behaviour->Reset();
    // Set after the behaviour's reset, so the default holds even if that reset changed the sprint.
    // The current movement and rotation are not cleared here directly.
    _isSprint = _data->isSprintingByDefault;
}

void AIAgent::ResetSprint() { _isSprint = _data->isSprintingByDefault; }

void AIAgent::Follow(engine::Transform& target) {
    _followAction->StartFollow(target);
    // Replaces whatever movement was current; the earlier action is no longer executed from here.
    // The other movement methods follow the same pattern, while rotations use a slot of their own
    // and leave this one alone.
    _movement = _followAction.get();
}

void AIAgent::Follow(const engine::Vector3& position) {
    _followAction->StartFollow(position);
    _movement = _followAction.get();
}

void AIAgent::Flee(const engine::Vector3& position, float distance) {
    _fleeAction->StartFlee(position, distance);
    _movement = _fleeAction.get();
}

void AIAgent::Flee(engine::Transform& threat, float distance) {
    _fleeAction->StartFlee(threat, distance);
    _movement = _fleeAction.get();
}

void AIAgent::Wander(const MinMaxFloat& distance, const MinMaxFloat& delay) {
    _wanderAction->StartWander(distance, delay);
    _movement = _wanderAction.get();
}

void AIAgent::Wander(const engine::Vector3& position, const MinMaxFloat& distance, const MinMaxFloat& delay) {
    _wanderAction->StartWander(position, distance, delay);
    _movement = _wanderAction.get();
}

void AIAgent::Wander(engine::Transform& target, const MinMaxFloat& distance, const MinMaxFloat& delay) {
    _wanderAction->StartWander(target, distance, delay);
    _movement = _wanderAction.get();
}

void AIAgent::Wander(const std::vector<engine::Vector3>& positions, WaypointsOrder order,
                     const MinMaxFloat& delay) {
    _wanderAction->StartWander(positions, order, delay);
    _movement = _wanderAction.get();
}

void AIAgent::RotateTowards(engine::Transform& target, float duration) {
    // The flag chooses the sense of the turn: false faces the target, true, as in RotateAway,
    // faces away from it.
    _rotationAction->StartRotation(target, false, duration);
    _rotation = _rotationAction.get();
}

void AIAgent::RotateTowards(const engine::Vector3& position, float duration) {
    _rotationAction->StartRotation(position, false, duration);
    _rotation = _rotationAction.get();
}

void AIAgent::RotateAway(const engine::Vector3& position, float duration) {
    _rotationAction->StartRotation(position, true, duration);
    _rotation = _rotationAction.get();
}

void AIAgent::RotateAway(engine::Transform& target, float duration) {
    _rotationAction->StartRotation(target, true, duration);
    _rotation = _rotationAction.get();
}

void AIAgent::SetInput(const engine::Vector3& move, const engine::Vector3& look) {
    _inputs.MovingData.MoveVector = move;
    _inputs.MovingData.LookVector = look;
    _hasMoveInput = true;
    _hasRotationInput = true;
}

// Leaves the move flag down. If nothing else sets a move in the same tick, Execute sends a zero
// move and the character turns on the spot.
void AIAgent::SetLookInput(const engine::Vector3& look) {
    _inputs.MovingData.LookVector = look;
    _hasRotationInput = true;
}

void AIAgent::SetMoveInput(const engine::Vector3& move) {
    _inputs.MovingData.MoveVector = move;
    _hasMoveInput = true;
}

// The order matters: the behaviour decides on fresh sensations, and an action it starts is
// executed in the same tick. Rotation comes after movement, so a look vector it sets replaces one
// set by the movement. The pause is tested before health, so a paused agent sends nothing, not
// even the stop from Freeze.
void AIAgent::Execute() {
    if (!_motor) return;
    if (_pause) return;
    if (_health->IsMin()) {
        Freeze();
        return;
    }
    // Lowered while the monster lives, so that one brought back by Reset is stopped again at its
    // next death.
    _frozen = false;
    _hasMoveInput = false;
    _hasRotationInput = false;
    UpdateSensation();
    UpdateInteractions();
    UpdateBehaviour();
    UpdateMovement();
    UpdateRotation();
    if (!_hasMoveInput && !_hasRotationInput) return;
    // Clears the move left from an earlier tick: after walking with (0, 0, 1), a tick that only
    // looks sends (0, 0, 0). The look vector is not cleared in the opposite case, so the facing is
    // kept.
    if (!_hasMoveInput) _inputs.MovingData.MoveVector = engine::vec::Zero;
    _inputs.SetSprintHeld(_isSprint);
    _controller->SetInputs(*_stateInput);
}

void AIAgent::UpdateSensation() { _sensation->Execute(); }

void AIAgent::UpdateInteractions() { _interactions->Execute(); }

void AIAgent::UpdateBehaviour() { _behaviour->Execute(); }

void AIAgent::UpdateMovement() {
    // Pausing only skips the call. The action stays current and goes on when the pause is lifted.
    if (!_pauseMovement && _movement) _movement->Execute();
}

void AIAgent::UpdateRotation() {
    if (!_pauseRotation && _rotation) _rotation->Execute();
}

void AIAgent::Freeze() {
    // Execute calls this on every tick of a dead monster, but the flag lets the stop through once
    // per death. The look vector is left alone, so the body keeps its facing.
    if (_frozen || !_motor) return;
    _frozen = true;
    _inputs.MovingData.MoveVector = engine::vec::Zero;
    _inputs.SetSprintHeld(false);
    _controller->SetInputs(*_stateInput);
}

}  // namespace game
