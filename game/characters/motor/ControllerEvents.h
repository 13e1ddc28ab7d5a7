#pragma once

#include "engine/core/Event.h"
#include "engine/math/Types.h"

namespace game {

// Raises the moments of a body's motor step. Public, so that code driving a body without its
// motor (a remote player's replica) can raise them itself.
class IControllerNotifications {
public:
    virtual ~IControllerNotifications() = default;
    virtual void OnBeforeUpdate(float deltaTime) = 0;
    virtual void OnAfterUpdate(float deltaTime) = 0;
    virtual void OnVelocityUpdated(const engine::Vector3& velocity, float maxSpeed, float deltaTime) = 0;
    virtual void OnViewRotationUpdated(const engine::Vector3& lookDirection) = 0;
    virtual void OnLeaveGround() = 0;
    virtual void OnLandedGround() = 0;
};

// Where animators, sounds, the rig and the network code subscribe to those moments (each
// event's Subscribe/Unsubscribe or Connect is its add and remove).
class IControllerSubscriptions {
public:
    virtual ~IControllerSubscriptions() = default;
    virtual engine::Event<float>& OnBeforeUpdateEvent() = 0;
    virtual engine::Event<float>& OnAfterUpdateEvent() = 0;
    virtual engine::Event<const engine::Vector3&, float, float>& OnVelocityUpdatedEvent() = 0;
    virtual engine::Event<const engine::Vector3&>& OnViewRotationUpdatedEvent() = 0;
    virtual engine::Event<>& OnLeaveGroundEvent() = 0;
    virtual engine::Event<>& OnLandedGroundEvent() = 0;
};

// One per body: the controller raises through the notifications side, everybody else
// subscribes through the subscriptions side.
class ControllerEvents final : public IControllerNotifications, public IControllerSubscriptions {
public:
    ControllerEvents() = default;
    ControllerEvents(const ControllerEvents&) = delete;
    ControllerEvents& operator=(const ControllerEvents&) = delete;

    void OnBeforeUpdate(float deltaTime) override { _onBeforeUpdateEvent.Raise(deltaTime); }
    void OnAfterUpdate(float deltaTime) override { _onAfterUpdateEvent.Raise(deltaTime); }
    void OnVelocityUpdated(const engine::Vector3& velocity, float maxSpeed, float deltaTime) override {
        _onVelocityUpdatedEvent.Raise(velocity, maxSpeed, deltaTime);
    }
    void OnViewRotationUpdated(const engine::Vector3& lookDirection) override {
        _onViewRotationUpdatedEvent.Raise(lookDirection);
    }
    void OnLeaveGround() override { _onLeaveGroundEvent.Raise(); }
    void OnLandedGround() override { _onLandedGroundEvent.Raise(); }

    engine::Event<float>& OnBeforeUpdateEvent() override { return _onBeforeUpdateEvent; }
    engine::Event<float>& OnAfterUpdateEvent() override { return _onAfterUpdateEvent; }
    engine::Event<const engine::Vector3&, float, float>& OnVelocityUpdatedEvent() override {
        return _onVelocityUpdatedEvent;
    }
    engine::Event<const engine::Vector3&>& OnViewRotationUpdatedEvent() override {
        return _onViewRotationUpdatedEvent;
    }
    engine::Event<>& OnLeaveGroundEvent() override { return _onLeaveGroundEvent; }
    engine::Event<>& OnLandedGroundEvent() override { return _onLandedGroundEvent; }

private:
    engine::Event<float> _onBeforeUpdateEvent;
    engine::Event<float> _onAfterUpdateEvent;
    engine::Event<const engine::Vector3&, float, float> _onVelocityUpdatedEvent;
    engine::Event<const engine::Vector3&> _onViewRotationUpdatedEvent;
    engine::Event<> _onLeaveGroundEvent;
    engine::Event<> _onLandedGroundEvent;
};

}  // namespace game
