#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything that lives in a scene (game objects and components). Destruction is
// deferred to the end of the frame: until then the object still counts as alive, and its
// destroy callbacks run while it does. Afterwards every Ref to it compares equal to null.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceId() const { return _instanceId; }
    bool IsDestroyed() const { return _destroyed; }
    bool IsDestroyPending() const { return _destroyPending; }

    // Destroys a game object (with its children and components) or a single component at
    // the end of the frame, or after `delay` scaled seconds.
    static void Destroy(Object* object, float delay = 0.0f);
    // Destroys at once; scene unloading and tear-down use it.
    static void DestroyImmediate(Object* object);
    // Moves the object's root into the scene that survives scene loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    Object();

private:
    friend class SceneManager;
    uint64_t _instanceId;
    bool _destroyed = false;
    bool _destroyPending = false;
};

}  // namespace engine
