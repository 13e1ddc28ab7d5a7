#pragma once

#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Application;
class GameObject;
class Transform;

namespace physics {
class Collider;
class PhysicsWorld;
}  // namespace physics

// A behaviour attached to a game object. Lifecycle, as the engine runs it:
// Awake once when the object is first active in the hierarchy; OnEnable/OnDisable each time
// the component becomes (in)active and enabled; Start once, before its first FixedUpdate or
// Update; the per-frame callbacks while active and enabled; OnDestroy when it is destroyed
// (only if it was awoken). A callback that throws is logged and the frame goes on.
class Component : public Object {
public:
    // Throws NullReferenceException once the game object has been destroyed and freed (a
    // component shared beyond its object's life).
    GameObject& GetGameObject() const;
    bool HasGameObject() const { return _gameObject != nullptr; }
    // The application the component lives in (throws like GetGameObject). Engine modules a
    // component reaches go through it, never through the application stepped last.
    Application& GetApplication() const;
    Transform& GetTransform() const;
    const std::string& GetName() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsAwoken() const { return _awoken; }
    bool IsStarted() const { return _started; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // The type's readable name, for logs and the debug dump.
    std::string GetTypeName() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contact callbacks, raised by the physics world on the components of both colliders'
    // objects when a pair starts or stops touching: trigger callbacks when either collider is a
    // trigger, collision callbacks otherwise. Enter callbacks come after the fixed step that
    // found the contact; an exit comes after the fixed step that lost it, or at once when the
    // other collider is disabled or destroyed (while it still counts as alive).
    virtual void OnTriggerEnter(physics::Collider& /*other*/) {}
    virtual void OnTriggerExit(physics::Collider& /*other*/) {}
    virtual void OnCollisionEnter(physics::Collider& /*other*/) {}
    virtual void OnCollisionExit(physics::Collider& /*other*/) {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class physics::PhysicsWorld;

    // Clean-up an engine base class owes its subclasses, run right after OnDisable and
    // OnDestroy. A base overrides these as `final`, so a subclass that overrides OnDisable or
    // OnDestroy without calling the base cannot lose it.
    virtual void ReleaseOnDisable() {}
    virtual void ReleaseOnDestroy() {}

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;
    bool _pendingStart = false;
    int64_t _liveIndex = -1;
};

}  // namespace engine
