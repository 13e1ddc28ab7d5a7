#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/di/ContainerBuilder.h"
#include "engine/di/EntryPointDispatcher.h"
#include "engine/di/IObjectResolver.h"
#include "engine/di/Registration.h"

namespace engine {
class Application;
}

namespace engine::di {

// A built container. It makes each registration's object on first resolve (its constructor
// dependencies first), resolves what it lacks from its parent (which it keeps alive), and when
// disposed disposes what it constructed in reverse creation order, each object once; registered
// instances, factory results and components are not its to dispose.
class Container final : public IObjectResolver, public std::enable_shared_from_this<Container> {
public:
    ~Container() override;

    void Inject(Component& component) override;
    void InjectGameObject(GameObject& gameObject) override;
    std::shared_ptr<Container> CreateScope(const std::function<void(ContainerBuilder&)>& configure) override;

    // Removes the entry points from the frame loop first, then disposes. A second call does nothing.
    void Dispose() override;
    bool IsDisposed() const override { return _disposed; }

    const std::shared_ptr<Container>& GetParent() const { return _parent; }

    // One object this container made: its type name, and how many constructions were under way
    // when its making began (0: asked for from outside any construction).
    struct CreationRecord {
        std::string typeName;
        size_t depth = 0;
        friend bool operator==(const CreationRecord&, const CreationRecord&) = default;
    };
    // Every object this container made, instances and components included, in the order their
    // making began (a dependency comes after the object whose construction asked for it): what a
    // scope's order of construction is checked against.
    const std::vector<CreationRecord>& CreationOrder() const { return _creationOrder; }
    // The type names of the entry points of a phase, in the order they run.
    std::vector<std::string> EntryPointNames(EntryPhase phase) const { return _entryPoints->Names(phase); }

protected:
    std::shared_ptr<void> ResolveService(std::type_index type, bool optional) override;
    std::vector<std::shared_ptr<void>> ResolveAllServices(std::type_index type) override;

private:
    friend class ContainerBuilder;
    class WeakResolver;

    struct Frame {
        const detail::Registration* registration;
        const Container* container;
        std::string name;
    };
    // The objects being made right now, shared by a container and all its descendants, so that a
    // cycle is seen even when it passes through a parent.
    struct ResolveStack {
        std::vector<Frame> frames;
    };
    struct Found {
        const detail::Registration* registration = nullptr;
        const detail::Binding* binding = nullptr;
        Container* owner = nullptr;
    };
    struct Created {
        std::shared_ptr<void> object;
        IDisposable* disposable;
    };

    Container(std::shared_ptr<Container> parent,
              std::vector<std::shared_ptr<detail::Registration>> registrations);

    // Callbacks, then entry-point creation, Initialize and PostInitialize, then the frame loop.
    void Start(const std::vector<std::function<void(IObjectResolver&)>>& callbacks);

    void ThrowIfDisposed(const std::string& what) const;
    Found FindLast(std::type_index type, const std::string& name);
    void CollectAll(std::type_index type, std::vector<Found>& out);
    std::shared_ptr<void> Obtain(const detail::Registration& registration, Container& owner,
                                 const std::string& name);
    std::shared_ptr<void> Make(const detail::Registration& registration, const std::string& name);
    std::string PathTo(const std::string& name) const;

    std::shared_ptr<Container> _parent;
    std::shared_ptr<ResolveStack> _stack;
    std::vector<std::shared_ptr<detail::Registration>> _registrations;
    std::unordered_map<std::type_index,
                       std::vector<std::pair<const detail::Registration*, const detail::Binding*>>>
        _services;
    // Singletons of this container's registrations and scoped objects it made, by registration.
    std::unordered_map<const detail::Registration*, std::shared_ptr<void>> _cache;
    std::vector<Created> _created;
    std::vector<CreationRecord> _creationOrder;
    std::vector<Ref<GameObject>> _instantiated;
    // What resolving IObjectResolver hands out; it does not keep this container alive.
    std::shared_ptr<IObjectResolver> _resolver;
    std::shared_ptr<EntryPointSet> _entryPoints = std::make_shared<EntryPointSet>();
    Application* _app = nullptr;
    bool _disposed = false;
};

}  // namespace engine::di
