#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/SceneLoading.h"
#include "engine/core/Event.h"
#include "engine/net/NetTypes.h"
#include "engine/scene/Ref.h"

namespace engine {
class Scene;
}

namespace engine::net {

class NetworkManager;
class NetworkObject;

// Network scene loading: the host loads a scene for every peer and the clients follow; late
// joiners load the host's scene before they get any spawn. Objects placed in a network scene
// are matched across peers by their place in the scene (the same file gives the same order)
// and get their ids from the host.
class NetworkSceneManager {
public:
    explicit NetworkSceneManager(NetworkManager& manager) : _manager(manager) {}

    // Host checks; empty allows everything. (build index, scene name, mode) -> allowed.
    std::function<bool(int32_t, const std::string&, LoadSceneMode)> VerifySceneBeforeLoading;
    std::function<bool(const Scene&)> VerifySceneBeforeUnloading;

    // Host: starts loading `sceneName` (from the manager's scene folder) on every peer.
    SceneEventProgressStatus LoadScene(const std::string& sceneName, LoadSceneMode mode);
    // Host: unloads a loaded scene here if the check allows it.
    SceneEventProgressStatus UnloadScene(Scene& scene);

    // (scene name, mode, clients that completed, clients that timed out) once a load ended on
    // every peer that was in the session when it began; a client that left is in neither list.
    Event<const std::string&, LoadSceneMode, const std::vector<ClientId>&, const std::vector<ClientId>&>
        OnLoadEventCompletedEvent;
    // A client has finished its synchronisation (raised on the host, and on that client).
    Event<ClientId> OnSynchronizeCompleteEvent;

    // The network scene the host has loaded last (empty before any).
    const std::string& ActiveSceneName() const { return _activeScene; }
    bool IsLoading() const { return _load.active || _clientLoad.active; }

private:
    friend class NetworkManager;

    struct HostLoad {
        bool active = false;
        uint32_t eventId = 0;
        std::string sceneName;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::vector<ClientId> pending;
        std::vector<ClientId> completed;
        float deadline = 0.0f;
        bool hostDone = false;
        SceneLoadHandle handle;
    };
    struct ClientLoad {
        bool active = false;
        bool sync = false;
        uint32_t eventId = 0;
        std::string sceneName;
        SceneLoadHandle handle;
    };

    void Update();
    void Reset();
    uint32_t NextEventId() { return ++_eventCounter; }
    // The scene's network objects in hierarchy order, indexed by their hash.
    std::vector<NetworkObject*> IndexSceneObjects(Scene& scene, const std::string& sceneName);
    void OnClientLeft(ClientId clientId);
    void OnClientLoaded(ClientId clientId, uint32_t eventId);
    void BeginClientLoad(uint32_t eventId, const std::string& sceneName, bool sync);
    void FinishClientLoad();
    void FinishHostLoad(Scene& scene);
    void CompleteHostLoad(float now, bool force);
    NetworkObject* FindSceneObject(uint32_t hash) const;

    NetworkManager& _manager;
    uint32_t _eventCounter = 0;
    std::string _activeScene;
    HostLoad _load;
    ClientLoad _clientLoad;
    std::unordered_map<uint32_t, Ref<NetworkObject>> _sceneObjects;
};

}  // namespace engine::net
