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
    // Calls `visit(root)` for each root object not destroyed, in order, until it returns true;
    // returns whether one did. It copies nothing, for lookups that run every frame; indexed, so
    // a root created meanwhile is visited too.
    template <class Visit>
    bool VisitRoots(Visit&& visit) const {
        for (size_t i = 0; i < _roots.size(); ++i) {
            GameObject* root = _roots[i].get();
            if (!IsDestroyedRoot(*root) && visit(*root)) return true;
        }
        return false;
    }

private:
    static bool IsDestroyedRoot(const GameObject& root);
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
