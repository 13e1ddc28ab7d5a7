/*
 * Resolves services by walking from the asking container up through its parents, then makes the
 * object or takes it from a cache. Obtain picks the container that keeps the object and Make
 * constructs it, with dependencies coming back through ResolveService on that same container. A
 * stack shared by a container and its descendants exposes cycles and supplies the path for error
 * messages. Start must run once after construction, when a shared_ptr already owns the container,
 * and Dispose undoes everything in reverse.
 */
#include "engine/di/Container.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/di/ResolveException.h"
#include "engine/scene/SceneManager.h"

namespace engine::di {

namespace {

// Lists a parent before its children, depth first, so injection reaches the root's components
// first.
void CollectHierarchy(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    Transform& transform = object.GetTransform();
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectHierarchy(transform.GetChild(i)->GetGameObject(), out);
}

}  // namespace

// The objects a container makes often keep their resolver (spawners, factories); owning the
// container from inside it would make a cycle that a container dropped without Dispose never
// leaves, so its objects would never be disposed.
class Container::WeakResolver final : public IObjectResolver {
public:
    explicit WeakResolver(std::weak_ptr<Container> container) : _container(std::move(container)) {}

    void Inject(Component& component) override {
        // The locked pointer keeps the container alive until the forwarded call returns, even if
        // that call drops the last other owner.
        if (auto container = _container.lock()) return container->Inject(component);
        throw Gone("inject " + component.GetTypeName());
    }
    void InjectGameObject(GameObject& gameObject) override {
        if (auto container = _container.lock()) return container->InjectGameObject(gameObject);
        throw Gone("inject " + gameObject.GetName());
    }
    std::shared_ptr<Container> CreateScope(const std::function<void(ContainerBuilder&)>& configure) override {
        if (auto container = _container.lock()) return container->CreateScope(configure);
        throw Gone("create a child scope");
    }
    void Dispose() override {
        // Unlike the other calls, this does not throw when the container is gone, since there is
        // nothing left to dispose.
        if (auto container = _container.lock()) container->Dispose();
    }
    bool IsDisposed() const override {
        auto container = _container.lock();
        return !container || container->IsDisposed();
    }

protected:
    std::shared_ptr<void> ResolveService(std::type_index type, bool optional) override {
        if (auto container = _container.lock()) return container->ResolveService(type, optional);
        throw Gone("resolve " + ReadableTypeName(type));
    }
    std::vector<std::shared_ptr<void>> ResolveAllServices(std::type_index type) override {
        if (auto container = _container.lock()) return container->ResolveAllServices(type);
        throw Gone("resolve all " + ReadableTypeName(type));
    }

private:
    // Same exception type and wording as ThrowIfDisposed, so a caller sees no difference between a
    // disposed container and a destroyed one.
    static ObjectDisposedException Gone(const std::string& what) {
        return ObjectDisposedException("Cannot " + what + ": the container has been disposed");
    }
    std::weak_ptr<Container> _container;
};

Container::Container(std::shared_ptr<Container> parent,
                     std::vector<std::shared_ptr<detail::Registration>> registrations)
    : _parent(std::move(parent)), _registrations(std::move(registrations)), _app(Application::Current()) {
    // A child joins its parent's stack; only a root container makes a new one.
    _stack = _parent ? _parent->_stack : std::make_shared<ResolveStack>();
    // Entries are appended in registration order, so the last one is the winner that FindLast
    // takes. They point into the registrations, which _registrations keeps alive and Build has
    // sealed against further bindings.
    for (const auto& registration : _registrations)
        for (const auto& binding : registration->bindings)
            _services[binding.service].emplace_back(registration.get(), &binding);
}

// No shared_ptr owns the container by now, so an object that calls its kept resolver from Dispose
// finds the container gone.
Container::~Container() {
    // Normally disposed by its scope; a container dropped without that still disposes its objects.
    if (!_disposed) Dispose();
}

void Container::Start(const std::vector<std::function<void(IObjectResolver&)>>& callbacks) {
    const bool hasEntryPoints = std::any_of(_registrations.begin(), _registrations.end(), [](const auto& r) {
        return r->kind == detail::RegistrationKind::EntryPoint;
    });
    if (hasEntryPoints && !_app)
        throw InvalidOperationException("A container with entry points needs a running application");

    for (const auto& callback : callbacks) {
        // A callback may dispose this container; one that throws is only logged and the next still
        // runs.
        if (_disposed) return;
        try {
            callback(*this);
        } catch (...) {
            LogCurrentException("[di] A build callback");
        }
    }
    // Entry points a callback already made as dependencies are reused here, in registration order.
    for (const auto& registration : _registrations) {
        if (_disposed) return;
        if (registration->kind != detail::RegistrationKind::EntryPoint) continue;
        try {
            // Goes through the cache, so a singleton or scoped entry point is not made twice; a
            // transient one is new here.
            std::shared_ptr<void> object = Obtain(*registration, *this, registration->implementationName);
            registration->addEntryPoints(object, *_entryPoints, registration->implementationName);
        } catch (...) {
            LogCurrentException("[di] Creating the entry point " + registration->implementationName);
        }
    }
    _entryPoints->Run(EntryPhase::Initialize);
    if (!_disposed) _entryPoints->Run(EntryPhase::PostInitialize);
    // The dispatcher shares ownership of the set, and _app was checked above for containers with
    // entry points. Initialize may have disposed the container, in which case nothing joins the
    // frame loop.
    if (!_disposed && _entryPoints->NeedsDispatch()) _app->Module<EntryPointDispatcher>().Add(_entryPoints);
}

void Container::ThrowIfDisposed(const std::string& what) const {
    if (_disposed) throw ObjectDisposedException("Cannot " + what + ": the container has been disposed");
}

// With A and B under construction and C asked for, this gives "A -> B -> C". The names are those
// of the requested services, not of the implementations.
std::string Container::PathTo(const std::string& name) const {
    std::string path;
    for (const auto& frame : _stack->frames) path += frame.name + " -> ";
    return path + name;
}

Container::Found Container::FindLast(std::type_index type, const std::string& name) {
    for (Container* container = this; container; container = container->_parent.get()) {
        if (container->_disposed)
            throw ObjectDisposedException("Cannot resolve " + name + ": " +
                                          (container == this ? "the container" : "its parent container") +
                                          " has been disposed");
        auto it = container->_services.find(type);
        // The nearest container wins: a single registration in a child hides all those of its
        // parents for this service.
        if (it != container->_services.end() && !it->second.empty())
            return Found{it->second.back().first, it->second.back().second, container};
    }
    return {};
}

void Container::CollectAll(std::type_index type, std::vector<Found>& out) {
    if (_parent) {
        if (_parent->_disposed)
            throw ObjectDisposedException("Cannot resolve all " + ReadableTypeName(type) +
                                          ": a parent container has been disposed");
        // Parents go first, so the result runs from the root's registrations down to this
        // container's own.
        _parent->CollectAll(type, out);
    }
    auto it = _services.find(type);
    if (it == _services.end()) return;
    for (const auto& [registration, binding] : it->second) out.push_back(Found{registration, binding, this});
}

std::shared_ptr<void> Container::ResolveService(std::type_index type, bool optional) {
    const std::string name = ReadableTypeName(type);
    ThrowIfDisposed("resolve " + name);
    // The asking object gets the container it lives in.
    if (type == typeid(IObjectResolver)) {
        // Made on first request because weak_from_this is still empty in the constructor.
        if (!_resolver) _resolver = std::make_shared<WeakResolver>(weak_from_this());
        return _resolver;
    }
    // This one is a strong reference: an object made here that keeps it also keeps the container
    // alive until Dispose.
    if (type == typeid(Container)) return shared_from_this();
    const Found found = FindLast(type, name);
    if (!found.registration) {
        if (optional) return nullptr;
        std::string message = "No registration for " + name;
        // A request from outside any construction has no path to show.
        if (!_stack->frames.empty()) message += " (dependency path: " + PathTo(name) + ")";
        throw ResolveException(message);
    }
    // The object is stored as its implementation; the binding converts it to the requested
    // service.
    return found.binding->cast(Obtain(*found.registration, *found.owner, name));
}

std::vector<std::shared_ptr<void>> Container::ResolveAllServices(std::type_index type) {
    const std::string name = ReadableTypeName(type);
    ThrowIfDisposed("resolve all " + name);
    std::vector<Found> all;
    // The whole list is gathered before anything is constructed. If one construction then throws,
    // the call fails, but objects already cached stay cached.
    CollectAll(type, all);
    std::vector<std::shared_ptr<void>> out;
    out.reserve(all.size());
    for (const Found& found : all)
        out.push_back(found.binding->cast(Obtain(*found.registration, *found.owner, name)));
    return out;
}

std::shared_ptr<void> Container::Obtain(const detail::Registration& registration, Container& owner,
                                        const std::string& name) {
    // Each request makes a new object, constructed and tracked by the asking container.
    if (registration.lifetime == Lifetime::Transient) return Make(registration, name);
    // A singleton lives in the container that registered it; a scoped object in the one asking.
    Container& keeper = registration.lifetime == Lifetime::Singleton ? owner : *this;
    auto it = keeper._cache.find(&registration);
    if (it != keeper._cache.end()) return it->second;
    // The keeper also resolves the dependencies, so a root singleton first requested from a child
    // is built from the root's registrations, never the child's. It is cached only once complete:
    // a failed construction is tried again next time, and a cycle reaches the check in Make.
    std::shared_ptr<void> object = keeper.Make(registration, name);
    keeper._cache.emplace(&registration, object);
    return object;
}

std::shared_ptr<void> Container::Make(const detail::Registration& registration, const std::string& name) {
    // What the object's construction reaches (new objects, modules) is the container's own
    // application's, whichever application was stepped last.
    std::optional<CurrentApplicationScope> current;
    if (_app) current.emplace(*_app);
    auto& frames = _stack->frames;
    // Both must match: the same registration under construction in another container is a separate
    // object, not a cycle.
    for (const auto& frame : frames)
        if (frame.registration == &registration && frame.container == this)
            throw ResolveException("Circular dependency: " + PathTo(name));

    frames.push_back(Frame{&registration, this, name});
    // Pops on an exception too; a leftover frame would make the next attempt look circular.
    struct Pop {
        std::vector<Frame>& frames;
        ~Pop() { frames.pop_back(); }
    } pop{frames};

    // Recorded before create runs, so an object precedes its dependencies. An object requested
    // from outside has depth 0, its dependency 1.
    _creationOrder.push_back(CreationRecord{registration.implementationName, frames.size() - 1});
    detail::CreateContext context{*this, registration.parameters, _instantiated};
    // Dependencies made during this call enter _created before this object does, so reverse
    // disposal ends the object before what it uses.
    std::shared_ptr<void> object = registration.create(context);
    // Each construction is a new object, so each is disposed exactly once.
    if (registration.asDisposable)
        _created.push_back(Created{object, registration.asDisposable(object.get())});
    return object;
}

void Container::Inject(Component& component) {
    ThrowIfDisposed("inject " + component.GetTypeName());
    // A component that does not implement IInjectable is skipped silently.
    if (auto* injectable = dynamic_cast<IInjectable*>(&component)) injectable->Inject(*this);
}

void Container::InjectGameObject(GameObject& gameObject) {
    ThrowIfDisposed("inject " + gameObject.GetName());
    std::vector<GameObject*> hierarchy;
    CollectHierarchy(gameObject, hierarchy);
    // Copies keep every component alive while injection runs code that may change the hierarchy.
    std::vector<std::shared_ptr<Component>> components;
    for (GameObject* object : hierarchy)
        for (const auto& component : object->GetAllComponents()) components.push_back(component);
    // Injecting an earlier component may have destroyed this one.
    for (const auto& component : components)
        if (!component->IsDestroyed()) Inject(*component);
}

// The child holds its parent, but the parent keeps no list of children: disposing it leaves them
// undisposed, and their lookups that climb to it throw.
std::shared_ptr<Container> Container::CreateScope(const std::function<void(ContainerBuilder&)>& configure) {
    ThrowIfDisposed("create a child scope");
    ContainerBuilder builder;
    builder._parent = shared_from_this();
    if (configure) configure(builder);
    return builder.Build();
}

void Container::Dispose() {
    if (_disposed) return;
    // Set first, so a nested Dispose returns at once and a resolve made by an object being
    // disposed throws.
    _disposed = true;
    // Comes before any object is disposed, so that the frame loop does not run an entry point
    // already disposed.
    _entryPoints->Deactivate();
    for (auto it = _created.rbegin(); it != _created.rend(); ++it) {
        try {
            it->disposable->Dispose();
        } catch (...) {
            LogCurrentException("[di] Dispose");
        }
    }
    // During tear-down the scene manager destroys every object itself.
    if (_app && Application::Current() == _app && !_app->IsQuitting())
        if (SceneManager* scenes = _app->FindModule<SceneManager>())
            for (auto it = _instantiated.rbegin(); it != _instantiated.rend(); ++it)
                if (GameObject* object = it->Get()) scenes->Destroy(*object, 0.0f);
    // Cleared even when the objects were not destroyed above, as when another application is
    // current.
    _instantiated.clear();
    while (!_created.empty()) _created.pop_back();
    // Cached objects had a second owner here, so those held by nothing else end now. This also
    // breaks the cycle of an object that kept the Container itself.
    _cache.clear();
    // Last, because this may release the final reference to the parent, whose destructor then
    // disposes it after this container's own objects.
    _parent.reset();
}

}  // namespace engine::di
