/*
 * Hands out copies of templates and takes them back for reuse, so a later spawn can skip
 * instantiation. Spawn pops a free copy of the template or instantiates one and records it in the
 * clone map. Despawn returns a copy at once or queues it for Update, and both ways end in
 * ReturnNow, which uses that map to find the free list. A per-application registry holds the pool
 * that Global and Find give.
 */
#include "engine/pool/PoolSystem.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine::pool {

namespace {

// Which pool is the global one, per application.
struct PoolRegistry {
    explicit PoolRegistry(Application&) {}
    Ref<PoolSystem> global;
};

}  // namespace

PoolSystem* PoolSystem::Find() { return Application::Require().Module<PoolRegistry>().global.Get(); }

PoolSystem& PoolSystem::Global() {
    PoolSystem* pool = Find();
    if (!pool) throw InvalidOperationException("No object pool exists");
    return *pool;
}

void PoolSystem::Awake() {
    auto& registry = GetApplication().Module<PoolRegistry>();
    // The first pool to wake becomes the global one; a later pool leaves it in place while it
    // exists.
    if (!registry.global) registry.global = this;
}

void PoolSystem::OnDestroy() {
    auto& registry = GetApplication().Module<PoolRegistry>();
    // A pool that is not the global one must not clear the entry when it goes.
    if (registry.global.Get() == this) registry.global = nullptr;
}

GameObject& PoolSystem::Spawn(const std::shared_ptr<const Template>& templateAsset, const Vector3& position,
                              const Quaternion& rotation) {
    if (!templateAsset) throw ArgumentNullException("Cannot spawn from an empty template");
    const CurrentApplicationScope current(GetApplication());
    auto& free = _free[templateAsset.get()];
    // Copies are taken from the back, last returned first. One destroyed while free reads as null
    // and is dropped, and the search goes on.
    while (!free.empty()) {
        GameObject* reused = free.back().Get();
        free.pop_back();
        if (!reused) continue;
        auto& scenes = GetGameObject().GetManager();
        // The copy sits under the pool, so it is detached before it moves to the active scene. The
        // pose is set before activation, so code that runs on enable sees the new place.
        reused->GetTransform().SetParent(nullptr, false);
        if (Scene* active = scenes.GetActiveScene()) scenes.MoveToScene(*reused, *active);
        reused->GetTransform().SetPositionAndRotation(position, rotation);
        reused->SetActive(true);
        return *reused;
    }
    GameObject& copy = Instantiate(*templateAsset, position, rotation);
    _clones[copy.GetInstanceId()] = templateAsset.get();
    _templates[templateAsset.get()] = templateAsset;
    return copy;
}

void PoolSystem::Despawn(GameObject& clone, float delay) {
    const CurrentApplicationScope current(GetApplication());
    if (delay > 0.0f) {
        // With the clock at 10 and a delay of 2.5, the copy falls due at 12.5.
        _pending.push_back({Ref<GameObject>(&clone), GetApplication().GetClock().time + delay});
        return;
    }
    ReturnNow(clone);
}

void PoolSystem::ReturnNow(GameObject& clone) {
    if (clone.IsDestroyed() || clone.IsDestroyPending()) return;
    auto it = _clones.find(clone.GetInstanceId());
    if (it == _clones.end()) {
        Log::Warning("Despawned '" + clone.GetName() +
                     "', which the pool did not make; it is destroyed instead");
        Object::Destroy(&clone);
        return;
    }
    auto& free = _free[it->second];
    // A second entry for the same copy would let two spawns hand out one object.
    for (const auto& ref : free)
        if (ref.Get() == &clone) return;  // already returned
    clone.SetActive(false);
    clone.GetTransform().SetParent(&GetTransform(), false);
    free.emplace_back(&clone);
}

bool PoolSystem::IsClone(const GameObject& object) const {
    return !object.IsDestroyed() && _clones.count(object.GetInstanceId()) > 0;
}

size_t PoolSystem::FreeCount(const std::shared_ptr<const Template>& templateAsset) const {
    auto it = _free.find(templateAsset.get());
    if (it == _free.end()) return 0;
    size_t n = 0;
    // References to destroyed copies stay listed until Spawn pops them, so they are skipped here.
    for (const auto& ref : it->second) n += ref ? 1 : 0;
    return n;
}

void PoolSystem::Update() {
    if (_pending.empty()) return;
    const double now = GetApplication().GetClock().time;
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].dueTime <= now) {
            GameObject* object = _pending[i].object.Get();
            // The last entry fills the gap, so i stays put to look at it next. Removal comes
            // before ReturnNow, so the list is consistent if that call leads to another Despawn.
            _pending[i] = _pending.back();
            _pending.pop_back();
            if (object) ReturnNow(*object);
        } else {
            ++i;
        }
    }
}

}  // namespace engine::pool
