#pragma once

namespace engine::di {

// The entry-point phases a container runs for the types registered with RegisterEntryPoint.
// Initialize and PostInitialize run when the container is built; Start and PostStart in the
// next frame's EntryPointStart phase; the ticks in the frame phases of the same names. Within a
// phase, registration order; across containers, build order. Disposal is engine::IDisposable.

class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class IPostInitializable {
public:
    virtual ~IPostInitializable() = default;
    virtual void PostInitialize() = 0;
};

class IStartable {
public:
    virtual ~IStartable() = default;
    virtual void Start() = 0;
};

class IPostStartable {
public:
    virtual ~IPostStartable() = default;
    virtual void PostStart() = 0;
};

class IFixedTickable {
public:
    virtual ~IFixedTickable() = default;
    virtual void FixedTick() = 0;
};

class IPostFixedTickable {
public:
    virtual ~IPostFixedTickable() = default;
    virtual void PostFixedTick() = 0;
};

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class IPostTickable {
public:
    virtual ~IPostTickable() = default;
    virtual void PostTick() = 0;
};

class ILateTickable {
public:
    virtual ~ILateTickable() = default;
    virtual void LateTick() = 0;
};

class IPostLateTickable {
public:
    virtual ~IPostLateTickable() = default;
    virtual void PostLateTick() = 0;
};

}  // namespace engine::di
