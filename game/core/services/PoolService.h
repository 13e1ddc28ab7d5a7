#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/math/Types.h"
#include "engine/pool/PoolSystem.h"
#include "engine/scene/GameObject.h"

namespace game {

// The game's door to the object pool.
class PoolService {
public:
    template <class T>
    T& Spawn(const engine::TemplateRef<T>& templateRef, const engine::Vector3& position) {
        return Spawn(templateRef, position, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }

    template <class T>
    T& Spawn(const engine::TemplateRef<T>& templateRef, const engine::Vector3& position,
             const engine::Quaternion& rotation) {
        return engine::pool::PoolSystem::Global().Spawn(templateRef, position, rotation);
    }

    void Despawn(engine::GameObject& clone, float delay) {
        engine::pool::PoolSystem::Global().Despawn(clone, delay);
    }
    void Despawn(engine::Component& clone, float delay) { Despawn(clone.GetGameObject(), delay); }

    bool IsClone(const engine::GameObject& clone) const {
        return engine::pool::PoolSystem::Global().IsClone(clone);
    }
    bool IsClone(const engine::Component& clone) const { return IsClone(clone.GetGameObject()); }
};

}  // namespace game
