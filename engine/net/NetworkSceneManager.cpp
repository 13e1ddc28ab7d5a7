/*
 * Carries network scene loads through on both ends. On the host, LoadScene tells the synchronised
 * clients and starts its own load, Update notices when that is done, and the load completes once
 * the clients have reported or the deadline has passed. On a client, BeginClientLoad starts the
 * load and FinishClientLoad acknowledges it. Both ends index the scene's network objects under
 * hashes of scene name and position, so that a spawn can refer to an object each peer already has.
 */
#include "engine/net/NetworkSceneManager.h"

#include <algorithm>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/MessageCodec.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/scene/SceneManager.h"

namespace engine::net {

namespace {

// The name becomes the last part of an asset address, so separators and dots are refused: "arena"
// passes, "../arena" does not. Clients apply the same check to names the host sends.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > MaxNameBytes) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == '.') return false;
    return true;
}

}  // namespace

void NetworkSceneManager::Reset() {
    if (_load.handle.IsValid()) _load.handle.Release();
    if (_clientLoad.handle.IsValid()) _clientLoad.handle.Release();
    _load = HostLoad{};
    _clientLoad = ClientLoad{};
    _activeScene.clear();
    _sceneObjects.clear();
}

// Every refusal returns before _load is touched, so a rejected call leaves a running load as it
// was.
SceneEventProgressStatus NetworkSceneManager::LoadScene(const std::string& sceneName, LoadSceneMode mode) {
    if (!_manager.IsListening() || !_manager.IsServer()) return SceneEventProgressStatus::NotServer;
    if (!_manager.enableSceneManagement) return SceneEventProgressStatus::SceneManagementNotEnabled;
    // Stays active until CompleteHostLoad, so a second load is also refused while the host is done
    // but clients are still loading.
    if (_load.active) return SceneEventProgressStatus::SceneEventInProgress;
    if (!IsPlainName(sceneName)) return SceneEventProgressStatus::InvalidSceneName;
    if (VerifySceneBeforeLoading && !VerifySceneBeforeLoading(-1, sceneName, mode))
        return SceneEventProgressStatus::SceneNotAllowed;
    if (mode != LoadSceneMode::Single) {
        // Scenes here always replace the loaded ones.
        Log::Warning("[net] Network scenes load in single mode only; '" + sceneName + "' was not loaded");
        return SceneEventProgressStatus::SceneNotAllowed;
    }
    const std::string address = _manager.sceneFolder + "/" + sceneName;
    AssetDatabase& assets = _manager._app->Module<AssetDatabase>();
    // Checked before any client is told, so that none starts a load the host has no scene for.
    if (!assets.Exists(address)) return SceneEventProgressStatus::InvalidSceneName;

    _load = HostLoad{};
    _load.active = true;
    _load.eventId = NextEventId();
    _load.sceneName = sceneName;
    _load.mode = mode;
    // Unscaled time keeps a slowed or paused game from stretching the wait: a load started at 30 s
    // with the default 120 s gives up on clients at 150 s.
    _load.deadline = _manager._app->GetClock().unscaledTime + _manager.loadSceneTimeOut;
    SceneLoadMessage message{_load.eventId, sceneName, mode};
    for (auto& peer : _manager._peers) {
        // Clients still synchronising are not waited for; NetworkManager::CatchUpSceneLoad sends
        // them the load they missed.
        if (!peer->approved || !peer->synchronised) continue;
        // Makes IsReady false for this client until OnClientLoaded clears it.
        peer->loading = true;
        _load.pending.push_back(peer->clientId);
        _manager.QueueMessage(*peer, MessageKind::SceneLoad, message);
    }
    _load.handle = assets.LoadSceneAsync(address, true);
    return SceneEventProgressStatus::Started;
}

SceneEventProgressStatus NetworkSceneManager::UnloadScene(Scene& scene) {
    if (!_manager.IsListening() || !_manager.IsServer()) return SceneEventProgressStatus::NotServer;
    // The callback is asked before the loaded check, so it may be handed a scene that is not
    // loaded.
    if (VerifySceneBeforeUnloading && !VerifySceneBeforeUnloading(scene))
        return SceneEventProgressStatus::SceneNotAllowed;
    if (!scene.IsLoaded()) return SceneEventProgressStatus::InvalidSceneName;
    _manager._app->Module<SceneManager>().UnloadScene(scene);
    return SceneEventProgressStatus::Started;
}

std::vector<NetworkObject*> NetworkSceneManager::IndexSceneObjects(Scene& scene,
                                                                   const std::string& sceneName) {
    std::vector<NetworkObject*> objects;
    for (GameObject* root : scene.GetRootGameObjects())
        root->GetComponentsInChildren<NetworkObject>(objects, true);
    for (size_t i = 0; i < objects.size(); ++i) {
        // Numbering runs on across the roots: the second object of "arena" hashes "arena#1". Peers
        // agree only if the scene holds the same network objects in the same order when it is
        // indexed.
        const uint32_t hash = HashName(sceneName + "#" + std::to_string(i));
        objects[i]->_sceneHash = hash;
        objects[i]->_isSceneObject = true;
        _sceneObjects[hash] = Ref<NetworkObject>(objects[i]);
    }
    return objects;
}

NetworkObject* NetworkSceneManager::FindSceneObject(uint32_t hash) const {
    const auto it = _sceneObjects.find(hash);
    return it == _sceneObjects.end() ? nullptr : it->second.Get();
}

void NetworkSceneManager::Update() {
    const float now = _manager._app->GetClock().unscaledTime;
    // hostDone keeps a finished load from being handled again in each frame spent waiting for
    // clients.
    if (_load.active && !_load.hostDone && _load.handle.IsValid() && _load.handle.IsDone()) {
        if (_load.handle.Status() == AsyncOperationStatus::Failed) {
            Log::Error("[net] The network scene '" + _load.sceneName +
                       "' failed to load: " + _load.handle.Error());
            _load.handle.Release();
            // A failed host load still counts as done, so the event completes, but without the
            // host among the completed ids.
            _load.hostDone = true;
        } else if (Scene* scene = _load.handle.Result().GetScene()) {
            FinishHostLoad(*scene);
        }
    }
    // Runs in the same update as FinishHostLoad, so with no client pending the event is raised at
    // once.
    if (_load.active && _load.hostDone) CompleteHostLoad(now, false);

    if (_clientLoad.active && _clientLoad.handle.IsValid() && _clientLoad.handle.IsDone()) {
        if (_clientLoad.handle.Status() == AsyncOperationStatus::Failed) {
            // No report: the host counts this client as timed out.
            Log::Error("[net] The network scene '" + _clientLoad.sceneName +
                       "' failed to load: " + _clientLoad.handle.Error());
            _clientLoad.handle.Release();
            _clientLoad.active = false;
        } else if (_clientLoad.handle.Result().GetScene()) {
            FinishClientLoad();
        }
    }
}

void NetworkSceneManager::FinishHostLoad(Scene& scene) {
    _load.hostDone = true;
    _activeScene = _load.sceneName;
    _sceneObjects.clear();
    for (NetworkObject* object : IndexSceneObjects(scene, _load.sceneName)) {
        // The spawn callbacks of an earlier object may already have spawned this one, and spawning
        // twice throws.
        if (object->IsSpawned()) continue;
        // Caught per object, so one failing spawn does not keep the others, or the host's own
        // completion, from happening.
        try {
            _manager.SpawnObject(*object, ServerClientId, false, true, true, object->_sceneHash);
        } catch (...) {
            LogCurrentException("[net] Spawning a scene object of '" + _load.sceneName + "'");
        }
    }
    // Clients may have reported before the host finished: completed ids {2, 1} become {0, 2, 1}.
    _load.completed.insert(_load.completed.begin(), ServerClientId);
}

void NetworkSceneManager::OnClientLoaded(ClientId clientId, uint32_t eventId) {
    auto* peer = _manager.FindClient(clientId);
    // The loading flag admits one report per requested load; a repeated one counts as an offence.
    if (!peer || !peer->loading) {
        if (peer) _manager.Offend(*peer, "a scene load report it was not asked for");
        return;
    }
    peer->loading = false;
    if (_load.active && eventId == _load.eventId) {
        std::erase(_load.pending, clientId);
        _load.completed.push_back(clientId);
    }
    // A late report (after the time-out) still brings the client up to date, without an event.
    _manager.SendSpawnsTo(*peer);
}

// Waits while clients are pending and the deadline lies ahead, unless forced. As Update calls this
// only once the host is done, a host finishing at 160 s with a deadline of 150 s times out all
// pending clients at once.
void NetworkSceneManager::CompleteHostLoad(float now, bool force) {
    if (!force && !_load.pending.empty() && now < _load.deadline) return;
    // Copied because a subscriber of the event below may call LoadScene, which replaces _load;
    // active is cleared first so that such a call is not refused.
    std::vector<ClientId> completed = _load.completed;
    std::vector<ClientId> timedOut = _load.pending;
    const std::string sceneName = _load.sceneName;
    const LoadSceneMode mode = _load.mode;
    const uint32_t eventId = _load.eventId;
    _load.active = false;
    _load.pending.clear();
    SceneLoadCompletedMessage message{eventId, sceneName, mode, completed, timedOut};
    for (auto& peer : _manager._peers)
        if (peer->approved && peer->synchronised)
            _manager.QueueMessage(*peer, MessageKind::SceneLoadCompleted, message);
    OnLoadEventCompletedEvent.Raise(sceneName, mode, completed, timedOut);
}

// Dropping the last pending client lets the next Update complete the load without waiting for the
// deadline.
void NetworkSceneManager::OnClientLeft(ClientId clientId) {
    if (!_load.active) return;
    std::erase(_load.pending, clientId);
    std::erase(_load.completed, clientId);
}

// Replaces any client load still running, whose acknowledgement is then not sent.
void NetworkSceneManager::BeginClientLoad(uint32_t eventId, const std::string& sceneName, bool sync) {
    if (_clientLoad.handle.IsValid()) _clientLoad.handle.Release();
    _clientLoad = ClientLoad{};
    _clientLoad.eventId = eventId;
    _clientLoad.sceneName = sceneName;
    _clientLoad.sync = sync;
    Application& app = *_manager._app;
    Scene* active = app.Module<SceneManager>().GetActiveScene();
    const bool alreadyThere = active && active->IsLoaded() && active->GetName() == sceneName;
    // In these cases nothing is loaded, yet the host still gets its acknowledgement. With "arena"
    // active, a synchronisation naming "arena" keeps and re-indexes it, while an ordinary load of
    // "arena" loads it afresh.
    if (sceneName.empty() || (sync && alreadyThere) || !IsPlainName(sceneName)) {
        if (!sceneName.empty() && !IsPlainName(sceneName))
            Log::Warning("[net] The host named the scene '" + sceneName + "', which is no scene name");
        if (alreadyThere) {
            _sceneObjects.clear();
            IndexSceneObjects(*active, sceneName);
            _activeScene = sceneName;
        }
        _clientLoad.active = true;
        FinishClientLoad();
        return;
    }
    _clientLoad.active = true;
    _clientLoad.handle =
        app.Module<AssetDatabase>().LoadSceneAsync(_manager.sceneFolder + "/" + sceneName, true);
}

void NetworkSceneManager::FinishClientLoad() {
    // Without a handle there was nothing to load, and BeginClientLoad has already indexed a scene
    // that was in place.
    if (_clientLoad.handle.IsValid()) {
        if (Scene* scene = _clientLoad.handle.Result().GetScene()) {
            _sceneObjects.clear();
            IndexSceneObjects(*scene, _clientLoad.sceneName);
            _activeScene = _clientLoad.sceneName;
        }
    }
    _clientLoad.active = false;
    auto* host = _manager.HostPeer();
    if (!host) return;
    SceneAckMessage ack{_clientLoad.eventId};
    // Queued after indexing, so that spawns the host sends in answer find their scene objects. The
    // event id tells the host which load is meant.
    _manager.QueueMessage(*host, _clientLoad.sync ? MessageKind::SceneSyncLoaded : MessageKind::SceneLoaded,
                          ack);
}

}  // namespace engine::net
