#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/assets/SceneLoading.h"
#include "engine/assets/Template.h"

namespace engine {

class Scene;

namespace assets {

// A scene file read and checked, ready to be built.
struct ParsedScene {
    std::string address;
    std::string name;
    Json document;
    InstancedTemplates templates;
};

struct SceneLoadQueue {
    // Loads and activations that advance in the coming frames.
    std::vector<std::shared_ptr<SceneLoadOperation>> active;
};

// The state shared by a load's handles, its SceneInstance and its activation.
struct SceneLoadOperation {
    enum class Phase { Loading, Loaded, Failed, Activating, Activated, Released };

    std::weak_ptr<SceneLoadQueue> queue;
    std::string address;
    int priority = 100;
    uint64_t sequence = 0;
    bool activateOnLoad = false;
    int loadFrames = 1;
    int loadStep = 0;
    int activationFrames = 1;
    int activationStep = 0;
    Phase phase = Phase::Loading;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::string error;
    std::shared_ptr<const ParsedScene> parsed;
    Scene* scene = nullptr;

    void Enqueue(const std::shared_ptr<SceneLoadOperation>& self);
    void Dequeue();
};

}  // namespace assets
}  // namespace engine
