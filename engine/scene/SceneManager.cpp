/*
 * Owns the scenes of one application and drives their objects from creation to release. Frame
 * phase hooks start components and run their per-frame callbacks over one flat list of awoken
 * components, then carry out the queued destructions. Activation and deactivation are guarded by
 * flags on each component, so repeated requests do nothing. Destroyed objects first leave their
 * owner and move to a graveyard, which is emptied only at the end of the destroy phase or at
 * tear-down, so a callback can destroy its own object without freeing it under itself.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Contains whatever a callback throws, so the caller's loop goes on to the next component and its
// bookkeeping stays complete.
template <class F>
void SafeCall(Component& component, const char* callback, F&& f) {
    try {
        f();
    } catch (...) {
        LogCurrentException("[scene] " + component.GetTypeName() + "." + callback);
    }
}

}  // namespace

bool Scene::IsDestroyedRoot(const GameObject& root) { return root.IsDestroyed(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots)
        if (!root->IsDestroyed()) roots.push_back(root.get());
    return roots;
}

SceneManager::SceneManager(Application& app) : _app(app) {
    auto persistent = std::make_unique<Scene>();
    persistent->_name = "DontDestroyOnLoad";
    persistent->_handle = _nextHandle++;
    persistent->_persistent = true;
    _persistent = persistent.get();
    _scenes.push_back(std::move(persistent));
    _live.reserve(1024);

    app.AddPhaseHook(FramePhase::FixedUpdate, [this] {
        // Starts run before the callbacks in both phases, so whichever phase comes first after
        // enabling gives the component its Start. LateUpdate starts nothing: a component enabled
        // during Update is skipped there because it has not started.
        RunPendingStarts();
        RunPerFrame(&Component::FixedUpdate, "FixedUpdate");
    });
    app.AddPhaseHook(FramePhase::Update, [this] {
        RunPendingStarts();
        RunPerFrame(&Component::Update, "Update");
    });
    app.AddPhaseHook(FramePhase::LateUpdate, [this] { RunPerFrame(&Component::LateUpdate, "LateUpdate"); });
    app.AddPhaseHook(FramePhase::DeferredDestroy, [this] { RunDeferredDestroys(); });
    app.AddShutdownHook([this] { UnloadEverything(); });
}

SceneManager::~SceneManager() { UnloadEverything(); }

// Reached from both the shutdown hook and the destructor; the second run finds every scene it
// unloaded already marked and returns early from them. The persistent scene goes last, so its
// objects outlive those of the ordinary scenes.
void SceneManager::UnloadEverything() {
    _tearingDown = true;
    // Indexed, with the size read again each time, because a destroy callback may create a scene
    // and grow the list.
    for (size_t i = 0; i < _scenes.size(); ++i)
        if (_scenes[i]->_loaded && !_scenes[i]->_persistent) UnloadScene(*_scenes[i]);
    UnloadScene(*_persistent);
    ReleaseGraveyard();
}

SceneManager& SceneManager::Current() { return Application::Require().Module<SceneManager>(); }

Scene& SceneManager::CreateScene(std::string name, std::string address) {
    auto scene = std::make_unique<Scene>();
    scene->_name = std::move(name);
    scene->_address = std::move(address);
    scene->_handle = _nextHandle++;
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    if (!_active) _active = &ref;
    return ref;
}

void SceneManager::SetActiveScene(Scene& scene) {
    // An unloaded scene or the persistent one is ignored and the active scene stays as it was.
    if (scene._loaded && !scene._persistent) _active = &scene;
}

std::vector<Scene*> SceneManager::GetLoadedScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : _scenes)
        if (scene->_loaded && !scene->_persistent) scenes.push_back(scene.get());
    return scenes;
}

std::vector<Scene*> SceneManager::GetAllLoadedScenes() const {
    std::vector<Scene*> scenes = GetLoadedScenes();
    if (_persistent->_loaded) scenes.push_back(_persistent);
    return scenes;
}

void SceneManager::UnloadScene(Scene& scene) {
    if (!scene._loaded) return;
    // Destroy callbacks may create objects in the scene being unloaded; they go too. Objects
    // are only ever released by destroying them, so nothing is freed while still registered.
    for (int round = 0; !scene._roots.empty(); ++round) {
        if (round == 64) {
            Log::Error("Scene '" + scene._name +
                       "' kept getting new objects while it unloaded; they are kept");
            break;
        }
        // A copy, because destroying a root erases it from the scene's own list. Roots created by
        // callbacks are picked up by the next round, up to 64 rounds.
        const std::vector<std::shared_ptr<GameObject>> roots = scene._roots;
        for (const auto& root : roots) DestroyGameObjectNow(*root);
    }
    // Outside tear-down the persistent scene is only emptied; it stays loaded and usable.
    if (scene._persistent && !_tearingDown) return;
    scene._loaded = false;
    // The first other loaded scene in creation order takes over. With none left the active scene
    // is null, and the next root object created without a scene gets a new one.
    if (_active == &scene) {
        _active = nullptr;
        for (const auto& other : _scenes)
            if (other->_loaded && !other->_persistent) {
                _active = other.get();
                break;
            }
    }
}

GameObject& SceneManager::CreateGameObject(std::string name, Transform* parent, Scene* scene) {
    auto go = std::make_shared<GameObject>(std::move(name));
    go->_manager = this;
    auto transform = std::make_shared<Transform>();
    transform->_gameObject = go.get();
    go->_transform = transform.get();
    // The transform is placed directly in slot 0, without activation or registration. The loops
    // that run callbacks therefore begin at index 1, and this slot must keep holding the
    // transform.
    go->_components.push_back(std::move(transform));
    if (parent) {
        go->_scene = parent->GetGameObject()._scene;
        go->_transform->_parent = parent;
        parent->_children.push_back(go);
    } else {
        // CreateScene also makes the new scene active when there is none, so later root objects
        // join it instead of each opening another.
        if (!scene) scene = _active ? _active : &CreateScene("Untitled");
        go->_scene = scene;
        scene->_roots.push_back(go);
    }
    if (_batchDepth > 0) _batchCreated.emplace_back(go.get());
    return *go;
}

void SceneManager::AssignScene(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (const auto& child : object._transform->_children) AssignScene(*child, scene);
}

void SceneManager::MoveToScene(GameObject& root, Scene& scene) {
    // Moves the whole hierarchy, whichever member was passed, since only root objects are listed
    // in a scene. The shared pointer keeps the root alive between leaving one list and entering
    // the other.
    GameObject* top = &root.GetTransform().GetRoot().GetGameObject();
    if (top->_scene == &scene) return;
    std::shared_ptr<GameObject> keep = top->SharedFromThis();
    if (Scene* old = top->_scene) {
        auto& roots = old->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
    }
    scene._roots.push_back(keep);
    AssignScene(*top, &scene);
}

void SceneManager::MoveToPersistentScene(GameObject& object) { MoveToScene(object, *_persistent); }

// A delayed request does not mark the object as pending, so it can still be destroyed sooner, and
// several delays may coexist. At time 10 a delay of 2 falls due at 12. A zero or negative delay
// queues the object once for the next destroy phase.
void SceneManager::Destroy(Object& object, float delay) {
    if (object._destroyed) return;
    if (delay > 0.0f) {
        _delayed.push_back({object.weak_from_this(), _app.GetClock().time + delay});
        return;
    }
    if (object._destroyPending) return;
    object._destroyPending = true;
    _destroyQueue.emplace_back(&object);
}

void SceneManager::DestroyImmediate(Object& object) {
    if (object._destroyed) return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyGameObjectNow(*go);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*component);
    }
}

void SceneManager::BeginBatch() { ++_batchDepth; }

// Only the outermost end activates anything. The list is swapped out first because the callbacks
// run with the depth at zero and may open batches of their own. An object can be listed several
// times, once at creation and once per attached component; the flags in ActivateComponent make the
// repeats harmless.
void SceneManager::EndBatch() {
    if (_batchDepth == 0) return;
    if (--_batchDepth > 0) return;
    std::vector<Ref<GameObject>> created;
    created.swap(_batchCreated);
    for (const auto& ref : created) {
        GameObject* go = ref.Get();
        if (!go || !go->ActiveInHierarchy()) continue;
        // The size is read on each pass, as Awake may add components to the same object.
        for (size_t i = 1; i < go->_components.size(); ++i) ActivateComponent(*go->_components[i]);
    }
}

size_t SceneManager::LiveComponentCount() const { return _live.size() - _liveHoles; }

void SceneManager::NoteSpatialChange(Transform& changed) {
    // The flag keeps a transform from being listed twice, however often it changes while noted.
    if (changed._spatiallyNoted) return;
    changed._spatiallyNoted = true;
    // Nothing may be taking the list (no physics in this scene): the destroyed are dropped now
    // and then, so it stays as long as the live transforms at most, twice over.
    if (_spatialChanges.size() >= _spatialChangesCompactAt) {
        std::erase_if(_spatialChanges, [](const Ref<Transform>& noted) { return !noted; });
        // The next clean-up waits until the list has doubled, which keeps its cost low per added
        // entry: 300 survivors give a limit of 600, while 100 give the minimum of 256.
        _spatialChangesCompactAt = std::max<size_t>(256, _spatialChanges.size() * 2);
    }
    _spatialChanges.emplace_back(changed);
}

void SceneManager::OnComponentAttached(Component& component) {
    GameObject& go = component.GetGameObject();
    if (_batchDepth > 0) {
        _batchCreated.emplace_back(&go);
        return;
    }
    if (go.ActiveInHierarchy()) ActivateComponent(component);
}

void SceneManager::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
    const bool now = object.ActiveInHierarchy();
    // Only a change of the effective state counts; switching an object on or off under an inactive
    // parent ends here.
    if (now == wasActiveInHierarchy) return;
    if (_batchDepth > 0) {
        if (now)
            _batchCreated.emplace_back(&object);
        else
            DeactivateHierarchy(object);
        return;
    }
    if (now)
        ActivateHierarchy(object);
    else
        DeactivateHierarchy(object);
}

void SceneManager::OnEnabledChanged(Component& component) {
    if (component._destroyed) return;
    if (component._enabled && component.GetGameObject().ActiveInHierarchy()) {
        if (_batchDepth > 0) return;
        ActivateComponent(component);
    } else {
        DeactivateComponent(component);
    }
}

void SceneManager::ActivateHierarchy(GameObject& object) {
    // Checked again at each level, because a callback that has just run may have destroyed or
    // deactivated this part of the hierarchy.
    if (object._destroyed || !object.ActiveInHierarchy()) return;
    for (size_t i = 1; i < object._components.size(); ++i) ActivateComponent(*object._components[i]);
    // Copied, since callbacks may add, move or destroy children during the walk. Children switched
    // off themselves stay inactive and are skipped with their whole subtree.
    const std::vector<std::shared_ptr<GameObject>> children = object._transform->_children;
    for (const auto& child : children)
        if (child->_activeSelf) ActivateHierarchy(*child);
}

// Parents are told before children. A child switched off itself was already inactive, so its
// subtree has nothing to undo.
void SceneManager::DeactivateHierarchy(GameObject& object) {
    for (size_t i = 1; i < object._components.size(); ++i) DeactivateComponent(*object._components[i]);
    const std::vector<std::shared_ptr<GameObject>> children = object._transform->_children;
    for (const auto& child : children)
        if (child->_activeSelf) DeactivateHierarchy(*child);
}

// Awake depends only on the object being active, so a disabled component is awoken too but gets no
// OnEnable. Each flag is set before its callback, which stops a callback that toggles the
// component from running the same step again.
void SceneManager::ActivateComponent(Component& c) {
    if (c._destroyed) return;
    std::shared_ptr<Object> keep = c.shared_from_this();
    if (!c._awoken) {
        c._awoken = true;
        Register(c);
        SafeCall(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have destroyed, disabled or deactivated the component, or already caused its
    // OnEnable, so everything is tested afresh.
    if (c._destroyed || !c._enabled || c._enableNotified || !c.GetGameObject().ActiveInHierarchy()) return;
    c._enableNotified = true;
    SafeCall(c, "OnEnable", [&] { c.OnEnable(); });
    // Start is queued at most once, even if the component is disabled and enabled again before the
    // queue runs.
    if (!c._started && !c._pendingStart) {
        c._pendingStart = true;
        _pendingStart.emplace_back(&c);
    }
}

// Acts only if OnEnable was announced, so the two callbacks stay paired. The engine's own release
// step has a separate guard and runs even when OnDisable throws.
void SceneManager::DeactivateComponent(Component& c) {
    if (!c._enableNotified) return;
    c._enableNotified = false;
    SafeCall(c, "OnDisable", [&] { c.OnDisable(); });
    SafeCall(c, "OnDisable", [&] { c.ReleaseOnDisable(); });
}

void SceneManager::RunPendingStarts() {
    if (_pendingStart.empty()) return;
    // Components enabled by a Start callback go into the other list and wait for the next call, so
    // this loop never grows while it runs. Clearing the list afterwards also leaves it empty for
    // the next swap.
    _pendingStartRunning.swap(_pendingStart);
    for (const auto& ref : _pendingStartRunning) {
        Component* c = ref.Get();
        if (!c || c->_started) continue;
        if (!c->_enableNotified) {
            // Disabled again before it started: it starts when it is next enabled.
            c->_pendingStart = false;
            continue;
        }
        c->_pendingStart = false;
        // Set before the call, so a Start that throws is not tried again.
        c->_started = true;
        SafeCall(*c, "Start", [&] { c->Start(); });
    }
    _pendingStartRunning.clear();
}

// The list may grow and get holes during the loop, but it is not compacted until the destroy
// phase, so the first n indices stay valid. Each entry is read just before use, which skips a
// component destroyed by an earlier callback.
void SceneManager::RunPerFrame(void (Component::*callback)(), const char* name) {
    // Components added during the loop wait for the next frame (they have not started).
    for (size_t i = 0, n = _live.size(); i < n; ++i) {
        Component* c = _live[i];
        if (!c || !c->_started || !c->_enableNotified) continue;
        SafeCall(*c, name, [&] { (c->*callback)(); });
    }
}

void SceneManager::RunDeferredDestroys() {
    if (!_delayed.empty()) {
        const double now = _app.GetClock().time;
        for (size_t i = 0; i < _delayed.size();) {
            if (_delayed[i].dueTime <= now) {
                if (auto target = _delayed[i].target.lock()) Destroy(*target, 0.0f);
                // The last entry fills the gap and the index stays put, so the moved entry is
                // examined next. Order among delayed requests is not kept.
                _delayed[i] = _delayed.back();
                _delayed.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Destroy callbacks may destroy more objects; those go in the same frame.
    for (int round = 0; !_destroyQueue.empty() && round < 64; ++round) {
        _destroyRunning.swap(_destroyQueue);
        for (const auto& ref : _destroyRunning) {
            // The object is pending, not destroyed, so the Ref still resolves.
            if (Object* object = ref.Get()) DestroyImmediate(*object);
        }
        _destroyRunning.clear();
    }
    // Compacting moves entries to new indices, so it waits until here, where no per-frame loop is
    // walking the list.
    if (_liveHoles > 0) CompactLive();
    ReleaseGraveyard();
}

void SceneManager::ReleaseGraveyard() {
    // Objects destroyed during the frame are freed here, at a point where no callback of
    // theirs is running. A component someone still shares loses its game object, so using
    // it reports a null reference instead of reading freed memory.
    while (!_graveyard.empty()) {
        std::vector<std::shared_ptr<Object>> released;
        // Swapped out so that anything added while these objects are released lands in a fresh
        // list, which the outer loop then takes.
        released.swap(_graveyard);
        for (const auto& object : released) {
            if (auto* go = dynamic_cast<GameObject*>(object.get()))
                Orphan(*go);
            else if (auto* component = dynamic_cast<Component*>(object.get()))
                component->_gameObject = nullptr;
        }
    }
}

// Only the top of a destroyed hierarchy is put in the graveyard, and its children are still held
// below it, so the back pointers must be cleared all the way down.
void SceneManager::Orphan(GameObject& object) {
    for (const auto& child : object._transform->_children) Orphan(*child);
    for (const auto& component : object._components) component->_gameObject = nullptr;
}

namespace {

// Parents come before their children, so the first entry is the object the walk began with.
void CollectHierarchy(GameObject& object, std::vector<std::shared_ptr<GameObject>>& out) {
    out.push_back(object.SharedFromThis());
    Transform& t = object.GetTransform();
    for (size_t i = 0; i < t.GetChildCount(); ++i) CollectHierarchy(t.GetChild(i)->GetGameObject(), out);
}

}  // namespace

// Works in passes over the collected hierarchy: mark all as pending, disable, run the destroy
// callbacks, then mark all as destroyed. Merging the last two would make references to siblings
// and children turn null while callbacks are still using them.
void SceneManager::DestroyGameObjectNow(GameObject& object) {
    if (object._destroyed) return;
    // Shared, not raw: a destroy callback may destroy part of the hierarchy itself.
    std::vector<std::shared_ptr<GameObject>> hierarchy;
    CollectHierarchy(object, hierarchy);
    for (const auto& go : hierarchy) go->_destroyPending = true;
    if (object.ActiveInHierarchy()) DeactivateHierarchy(object);
    // Destroy callbacks run while everything still counts as alive.
    for (const auto& go : hierarchy) {
        // A callback may have destroyed this member directly; it has then had its own callbacks
        // and is skipped here and in the pass below.
        if (go->_destroyed) continue;
        // Copied because OnDestroy may remove components from the object, which would shift the
        // list under the loop.
        const std::vector<std::shared_ptr<Component>> components = go->_components;
        for (size_t i = 1; i < components.size(); ++i) {
            Component& c = *components[i];
            if (c._awoken && !c._destroyed) {
                SafeCall(c, "OnDestroy", [&] { c.OnDestroy(); });
                SafeCall(c, "OnDestroy", [&] { c.ReleaseOnDestroy(); });
            }
        }
    }
    for (const auto& go : hierarchy) {
        if (go->_destroyed) continue;
        for (const auto& c : go->_components) {
            c->_destroyed = true;
            Unregister(*c);
        }
        go->_destroyed = true;
    }
    std::shared_ptr<GameObject> keep = hierarchy.front();
    // Only the top object is detached; its descendants stay linked to their parents and are
    // released together with it.
    DetachFromOwner(object, keep);
}

void SceneManager::DestroyComponentNow(Component& c) {
    if (c._destroyed) return;
    // The object keeps a raw pointer to its transform and expects it in slot 0, so removing it
    // alone would break both.
    if (&c == &c.GetGameObject().GetTransform()) {
        Log::Error("A transform cannot be destroyed; destroy its game object instead");
        return;
    }
    std::shared_ptr<Object> keep = c.shared_from_this();
    c._destroyPending = true;
    DeactivateComponent(c);
    if (c._awoken) {
        SafeCall(c, "OnDestroy", [&] { c.OnDestroy(); });
        SafeCall(c, "OnDestroy", [&] { c.ReleaseOnDestroy(); });
    }
    c._destroyed = true;
    Unregister(c);
    auto& list = c.GetGameObject()._components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }),
               list.end());
    // The list entry is gone by now, so the graveyard takes over the ownership until no callback
    // of the component is running.
    _graveyard.push_back(std::move(keep));
}

void SceneManager::DetachFromOwner(GameObject& object, std::shared_ptr<GameObject>& keepAlive) {
    if (Transform* parent = object._transform->_parent) {
        auto& siblings = parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    } else if (Scene* scene = object._scene) {
        auto& roots = scene->_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), keepAlive), roots.end());
    }
    _graveyard.push_back(keepAlive);
}

// The component remembers its slot, which lets Unregister clear it without a search.
void SceneManager::Register(Component& component) {
    component._liveIndex = static_cast<int64_t>(_live.size());
    _live.push_back(&component);
}

void SceneManager::Unregister(Component& component) {
    // Transforms and components never awoken have index -1 and no slot, so they must not be
    // counted as holes.
    if (component._liveIndex < 0) return;
    _live[static_cast<size_t>(component._liveIndex)] = nullptr;
    component._liveIndex = -1;
    ++_liveHoles;
}

// Closes the holes in place and keeps the order, so callbacks run in the same sequence as before.
// From A, null, B it makes A, B: B's index goes from 2 to 1 and the size from 3 to 2.
void SceneManager::CompactLive() {
    size_t out = 0;
    for (size_t i = 0; i < _live.size(); ++i) {
        if (!_live[i]) continue;
        _live[i]->_liveIndex = static_cast<int64_t>(out);
        _live[out++] = _live[i];
    }
    _live.resize(out);
    _liveHoles = 0;
}

}  // namespace engine
