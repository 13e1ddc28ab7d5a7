#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its name, the address it was loaded from and its root objects.
// Scene records stay allocated after unloading (they are small), so a Scene* a caller
// kept never dangles; IsValid() tells whether it is still loaded.
class Scene {
public:
    const std::string& GetName() const { return _name; }
    const std::string& GetAddress() const { return _address; }
    int32_t GetHandle() const { return _handle; }
    bool IsValid() const { return _loaded; }
    bool IsLoaded() const { return _loaded; }
    bool IsPersistent() const { return _persistent; }
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t RootCount() const { return _roots.size(); }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    std::string _name;
    std::string _address;
    int32_t _handle = 0;
    bool _loaded = true;
    bool _persistent = false;
    std::vector<std::shared_ptr<GameObject>> _roots;
};

}  // namespace engine
