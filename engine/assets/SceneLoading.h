#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Scene;

enum class AsyncOperationStatus { None, Succeeded, Failed };

namespace assets {
struct SceneLoadOperation;
}

// The activation of a loaded scene: it replaces the loaded scenes when it finishes.
class AsyncOperation {
public:
    AsyncOperation() = default;

    bool IsValid() const { return _op != nullptr; }
    bool IsDone() const;
    // 0..1, exactly step / steps of the simulated activation.
    float Progress() const;

private:
    friend class SceneInstance;
    explicit AsyncOperation(std::shared_ptr<assets::SceneLoadOperation> op) : _op(std::move(op)) {}
    std::shared_ptr<assets::SceneLoadOperation> _op;
};

// A loaded, not yet shown scene.
class SceneInstance {
public:
    SceneInstance() = default;

    bool IsValid() const { return _op != nullptr; }
    // Starts the activation (or returns the one already started). Throws
    // InvalidOperationException when the load did not succeed or was released.
    AsyncOperation ActivateAsync() const;
    // The scene once activated, else null.
    Scene* GetScene() const;

private:
    friend class SceneLoadHandle;
    explicit SceneInstance(std::shared_ptr<assets::SceneLoadOperation> op) : _op(std::move(op)) {}
    std::shared_ptr<assets::SceneLoadOperation> _op;
};

// A copyable handle over one scene load. Released through any copy, every copy becomes
// invalid; releasing again does nothing.
class SceneLoadHandle {
public:
    SceneLoadHandle() = default;

    bool IsValid() const;
    bool IsDone() const;
    // 0..1, exactly step / steps of the simulated load.
    float PercentComplete() const;
    AsyncOperationStatus Status() const;
    // Why the load failed (empty otherwise).
    std::string Error() const;
    SceneInstance Result() const;
    const std::string& GetAddress() const;

    // Drops what the load holds (its parsed scene; a pending load or activation stops). The
    // scene it activated stays loaded: the next scene load replaces it.
    void Release();

private:
    friend class AssetDatabase;
    explicit SceneLoadHandle(std::shared_ptr<assets::SceneLoadOperation> op) : _op(std::move(op)) {}
    std::shared_ptr<assets::SceneLoadOperation> _op;
};

}  // namespace engine
