#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/di/TypeName.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::di {

class Container;
class ContainerBuilder;

// What code that builds objects at run time is given (spawners, factories, build callbacks).
// Resolving IObjectResolver itself gives the container the asking object lives in, without
// keeping that container alive: once it is gone, using it throws ObjectDisposedException.
class IObjectResolver : public engine::IDisposable {
public:
    ~IObjectResolver() override = default;

    // Throws ResolveException when T is not registered here or in a parent (the message names
    // the dependency path), or on a dependency cycle; ObjectDisposedException after Dispose.
    template <class T>
    std::shared_ptr<T> Resolve() {
        return std::static_pointer_cast<T>(ResolveService(typeid(T), false));
    }

    // Null when T is not registered; the other failures throw as Resolve does.
    template <class T>
    std::shared_ptr<T> TryResolve() {
        return std::static_pointer_cast<T>(ResolveService(typeid(T), true));
    }

    // Every registration of T, the parent's first, each in registration order.
    template <class T>
    std::vector<std::shared_ptr<T>> ResolveAll() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& item : ResolveAllServices(typeid(T)))
            out.push_back(std::static_pointer_cast<T>(std::move(item)));
        return out;
    }

    // Calls IInjectable::Inject on the component, when it is injectable.
    virtual void Inject(Component& component) = 0;
    // Injects every component of the object and of all its descendants, inactive ones included.
    virtual void InjectGameObject(GameObject& gameObject) = 0;

    // A child container: it resolves what it lacks from this one and keeps this one alive.
    virtual std::shared_ptr<Container> CreateScope(
        const std::function<void(ContainerBuilder&)>& configure) = 0;

    virtual bool IsDisposed() const = 0;

protected:
    // The returned pointer addresses an object of exactly `type`.
    virtual std::shared_ptr<void> ResolveService(std::type_index type, bool optional) = 0;
    virtual std::vector<std::shared_ptr<void>> ResolveAllServices(std::type_index type) = 0;
};

// A component that receives its dependencies from a container: by the scope's InjectGameObject,
// by a component registration on first resolve, or by a template registration's instance.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(IObjectResolver& resolver) = 0;
};

}  // namespace engine::di
