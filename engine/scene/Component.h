#pragma once

#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Application;
class GameObject;
class Transform;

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

private:
    friend class GameObject;
    friend class SceneManager;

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
