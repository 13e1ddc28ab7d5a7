#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::pool {

// The global object pool: spawns copies of templates, reusing a returned copy when one is
// free, and keeps returned copies inactive under itself until they are needed again.
class PoolSystem : public Component {
public:
    // The pool of the running application; throws InvalidOperationException when none exists.
    static PoolSystem& Global();
    static PoolSystem* Find();

    GameObject& Spawn(const std::shared_ptr<const Template>& templateAsset, const Vector3& position,
                      const Quaternion& rotation);

    template <class T>
    T& Spawn(const TemplateRef<T>& templateRef, const Vector3& position, const Quaternion& rotation) {
        GameObject& go = Spawn(templateRef.asset, position, rotation);
        T* component = go.GetComponent<T>();
        if (!component)
            throw InvalidOperationException("The template " + templateRef.address + " has no such component");
        return *component;
    }

    // Returns a copy to the pool after `delay` scaled seconds; an object the pool did not make
    // is destroyed instead.
    void Despawn(GameObject& clone, float delay);
    bool IsClone(const GameObject& object) const;
    size_t FreeCount(const std::shared_ptr<const Template>& templateAsset) const;

    ENGINE_FIELDS(PoolSystem)

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PendingDespawn {
        Ref<GameObject> object;
        double dueTime;
    };

    void ReturnNow(GameObject& clone);

    std::unordered_map<const Template*, std::vector<Ref<GameObject>>> _free;
    // Keeps every template the pool has copied alive, so that its address, the key of `_free`
    // and `_clones`, is never reused by another template.
    std::unordered_map<const Template*, std::shared_ptr<const Template>> _templates;
    std::unordered_map<uint64_t, const Template*> _clones;
    std::vector<PendingDespawn> _pending;
};

}  // namespace engine::pool
