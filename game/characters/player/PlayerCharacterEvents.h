#pragma once

#include "engine/core/Event.h"

namespace game {

// Raises a player body's movement moments (the character type calls these).
class IPlayerNotifications {
public:
    virtual ~IPlayerNotifications() = default;
    virtual void OnEnterStandingState() = 0;
    virtual void OnEnterCrouchingState() = 0;
    virtual void OnEnterClimbingState() = 0;
    virtual void OnEnterSwimmingState() = 0;
    virtual void OnStartJump() = 0;
    virtual void OnEnterDeadState() = 0;
};

// Where the animator, the sounds and the network code listen to those moments (each event's
// Subscribe/Unsubscribe or Connect is its add and remove).
class IPlayerSubscriptions {
public:
    virtual ~IPlayerSubscriptions() = default;
    virtual engine::Event<>& OnEnterStandingStateEvent() = 0;
    virtual engine::Event<>& OnEnterCrouchingStateEvent() = 0;
    virtual engine::Event<>& OnEnterClimbingStateEvent() = 0;
    virtual engine::Event<>& OnEnterSwimmingStateEvent() = 0;
    virtual engine::Event<>& OnEnterDeadStateEvent() = 0;
    virtual engine::Event<>& OnStartJumpEvent() = 0;
};

// One per player body: the character type raises through the notifications side, everybody
// else subscribes through the subscriptions side.
class PlayerCharacterEvents final : public IPlayerNotifications, public IPlayerSubscriptions {
public:
    PlayerCharacterEvents() = default;
    PlayerCharacterEvents(const PlayerCharacterEvents&) = delete;
    PlayerCharacterEvents& operator=(const PlayerCharacterEvents&) = delete;

    void OnEnterStandingState() override { _onEnterStandingStateEvent.Raise(); }
    void OnEnterCrouchingState() override { _onEnterCrouchingStateEvent.Raise(); }
    void OnEnterClimbingState() override { _onEnterClimbingStateEvent.Raise(); }
    void OnEnterSwimmingState() override { _onEnterSwimmingStateEvent.Raise(); }
    void OnStartJump() override { _onStartJumpEvent.Raise(); }
    void OnEnterDeadState() override { _onEnterDeadStateEvent.Raise(); }

    engine::Event<>& OnEnterStandingStateEvent() override { return _onEnterStandingStateEvent; }
    engine::Event<>& OnEnterCrouchingStateEvent() override { return _onEnterCrouchingStateEvent; }
    engine::Event<>& OnEnterClimbingStateEvent() override { return _onEnterClimbingStateEvent; }
    engine::Event<>& OnEnterSwimmingStateEvent() override { return _onEnterSwimmingStateEvent; }
    engine::Event<>& OnEnterDeadStateEvent() override { return _onEnterDeadStateEvent; }
    engine::Event<>& OnStartJumpEvent() override { return _onStartJumpEvent; }

private:
    engine::Event<> _onEnterStandingStateEvent;
    engine::Event<> _onEnterCrouchingStateEvent;
    engine::Event<> _onEnterClimbingStateEvent;
    engine::Event<> _onEnterSwimmingStateEvent;
    engine::Event<> _onEnterDeadStateEvent;
    engine::Event<> _onStartJumpEvent;
};

}  // namespace game
