/*
 * Forwards spawning, despawning and clone checks to one shared pool and holds no state besides it.
 * The overloads with fewer arguments or a Component convert their input and call the fuller or
 * GameObject overload, so each operation reaches the pool in one place.
 */
#pragma once

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/pool/PoolSystem.h"
#include "engine/scene/GameObject.h"

namespace game {

// The game's door to the object pool: the one the root scope keeps across scene loads.
class PoolService {
public:
    using Inject = engine::di::Inject<engine::pool::PoolSystem>;

    // The pool must not be null, as no method checks it.
    explicit PoolService(std::shared_ptr<engine::pool::PoolSystem> pool) : _pool(std::move(pool)) {}

    template <class T>
    T& Spawn(const engine::TemplateRef<T>& templateRef, const engine::Vector3& position) {
        return Spawn(templateRef, position, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }

    template <class T>
    T& Spawn(const engine::TemplateRef<T>& templateRef, const engine::Vector3& position,
             const engine::Quaternion& rotation) {
        return _pool->Spawn(templateRef, position, rotation);
    }

    void Despawn(engine::GameObject& clone, float delay) { _pool->Despawn(clone, delay); }
    // Despawns the whole game object that the component sits on, not the component alone.
    void Despawn(engine::Component& clone, float delay) { Despawn(clone.GetGameObject(), delay); }

    bool IsClone(const engine::GameObject& clone) const { return _pool->IsClone(clone); }
    bool IsClone(const engine::Component& clone) const { return IsClone(clone.GetGameObject()); }

private:
    std::shared_ptr<engine::pool::PoolSystem> _pool;
};

}  // namespace game
