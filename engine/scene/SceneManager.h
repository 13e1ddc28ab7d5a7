#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

// The scenes of one application and the lifecycle of their objects: it drives Awake,
// OnEnable, Start, the per-frame callbacks, OnDisable and OnDestroy, and runs deferred
// destroys at the end of the frame.
class SceneManager {
public:
    explicit SceneManager(Application& app);
    ~SceneManager();

    static SceneManager& Current();
    Application& GetApplication() const { return _app; }

    // A new, empty loaded scene; it becomes the active one when none is.
    Scene& CreateScene(std::string name, std::string address = "");
    Scene* GetActiveScene() const { return _active; }
    void SetActiveScene(Scene& scene);
    Scene& GetPersistentScene() { return *_persistent; }
    // Loaded scenes, not counting the persistent one.
    std::vector<Scene*> GetLoadedScenes() const;
    // Every loaded scene, the persistent one last.
    std::vector<Scene*> GetAllLoadedScenes() const;
    // Destroys the scene's objects at once and marks it unloaded.
    void UnloadScene(Scene& scene);
    // Calls `visit(scene)` for every loaded scene, the persistent one last, until it returns
    // true; returns whether one did. Copies nothing (see Scene::VisitRoots).
    template <class Visit>
    bool VisitLoadedScenes(Visit&& visit) const {
        for (size_t i = 0; i < _scenes.size(); ++i) {
            const Scene& scene = *_scenes[i];
            if (scene._loaded && !scene._persistent && visit(scene)) return true;
        }
        return _persistent->_loaded && visit(static_cast<const Scene&>(*_persistent));
    }

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
    void MoveToPersistentScene(GameObject& object);
    void MoveToScene(GameObject& root, Scene& scene);

    void Destroy(Object& object, float delay);
    void DestroyImmediate(Object& object);

    // While a batch is open, new objects and components get no lifecycle calls; closing the
    // outermost batch awakes and enables them in creation order. Scene and template builds
    // use it so that every object exists (and references resolve) before the first Awake.
    void BeginBatch();
    void EndBatch();
    class Batch {
    public:
        explicit Batch(SceneManager& manager) : _manager(manager) { _manager.BeginBatch(); }
        ~Batch() { _manager.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SceneManager& _manager;
    };

    size_t LiveComponentCount() const;

    // The transforms whose local values or parent, or whose object's layer, changed since the
    // list was last taken, each once. The module that mirrors object poses (the physics world)
    // resyncs only those and what lies below them, not every object at every query.
    bool HasSpatialChanges() const { return !_spatialChanges.empty(); }
    size_t NotedSpatialChanges() const { return _spatialChanges.size(); }
    void NoteSpatialChange(Transform& changed);
    // Visits each noted transform still alive, then starts a new list. The visit must not move
    // transforms (what it would note is lost with the list).
    template <class Visit>
    void TakeSpatialChanges(Visit&& visit) {
        for (const Ref<Transform>& noted : _spatialChanges)
            if (Transform* transform = noted.Get()) {
                transform->_spatiallyNoted = false;
                visit(*transform);
            }
        _spatialChanges.clear();
    }

    // Called by GameObject and Component.
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
    void OnEnabledChanged(Component& component);
    // Sets the scene of an object and its descendants (their ownership stays as it is).
    void AssignScene(GameObject& object, Scene* scene);

private:
    struct DelayedDestroy {
        std::weak_ptr<Object> target;
        double dueTime;
    };

    void ActivateHierarchy(GameObject& object);
    void DeactivateHierarchy(GameObject& object);
    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void RunPendingStarts();
    void RunPerFrame(void (Component::*callback)(), const char* name);
    void RunDeferredDestroys();
    void DestroyGameObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void DetachFromOwner(GameObject& object, std::shared_ptr<GameObject>& keepAlive);
    void Register(Component& component);
    void Unregister(Component& component);
    void CompactLive();
    void UnloadEverything();
    void ReleaseGraveyard();
    void Orphan(GameObject& object);

    Application& _app;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    int32_t _nextHandle = 1;
    std::vector<Component*> _live;
    size_t _liveHoles = 0;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _pendingStartRunning;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<Ref<Object>> _destroyRunning;
    std::vector<DelayedDestroy> _delayed;
    int32_t _batchDepth = 0;
    std::vector<Ref<GameObject>> _batchCreated;
    std::vector<std::shared_ptr<Object>> _graveyard;
    bool _tearingDown = false;
    std::vector<Ref<Transform>> _spatialChanges;
    size_t _spatialChangesCompactAt = 256;
};

template <class T>
T* FindObjectInScene(const Scene& scene, bool includeInactive = false) {
    T* found = nullptr;
    scene.VisitRoots([&](GameObject& root) {
        return (found = root.GetComponentInChildren<T>(includeInactive)) != nullptr;
    });
    return found;
}

// Finds the first component of type T in the loaded scenes (persistent scene last), in
// hierarchy order. It allocates nothing, so a per-frame lookup keeps the frame free of
// allocations.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    SceneManager::Current().VisitLoadedScenes([&](const Scene& scene) {
        return (found = FindObjectInScene<T>(scene, includeInactive)) != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* scene : SceneManager::Current().GetAllLoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            root->GetComponentsInChildren<T>(out, includeInactive);
    return out;
}

}  // namespace engine
