/*
 * Turns the collected registrations into a running container, once per builder. Build fixes each
 * registration's bindings and seals it, constructs the container, hands it to onCreated and only
 * then starts it.
 */
#include "engine/di/ContainerBuilder.h"

#include "engine/di/Container.h"
#include "engine/di/LifetimeScope.h"

namespace engine::di {

void ContainerBuilder::RegisterBuildCallback(std::function<void(IObjectResolver&)> callback) {
    ThrowIfBuilt();
    if (!callback) throw ArgumentNullException("RegisterBuildCallback was given no callback");
    _buildCallbacks.push_back(std::move(callback));
}

void ContainerBuilder::RegisterScope(LifetimeScope& scope, std::vector<detail::Binding> extraBindings) {
    ThrowIfBuilt();
    auto registration = std::make_shared<detail::Registration>();
    registration->kind = detail::RegistrationKind::Instance;
    registration->lifetime = Lifetime::Singleton;
    registration->implementation = typeid(LifetimeScope);
    registration->implementationName = "LifetimeScope";
    // Without this, Build would replace the bindings below with the empty defaults.
    registration->bound = true;
    registration->bindings.push_back(detail::MakeBinding<LifetimeScope, LifetimeScope>());
    for (auto& binding : extraBindings) registration->bindings.push_back(std::move(binding));
    Ref<LifetimeScope> target(scope);
    registration->create = [target](detail::CreateContext&) -> std::shared_ptr<void> {
        std::shared_ptr<LifetimeScope> alive = target.Lock();
        // The registration does not keep the scope alive, so each creation must check.
        if (!alive) throw ResolveException("The scope has been destroyed");
        return alive;
    };
    _registrations.push_back(std::move(registration));
}

void ContainerBuilder::ThrowIfBuilt() const {
    if (_built) throw InvalidOperationException("This container builder has already built its container");
}

std::shared_ptr<Container> ContainerBuilder::Build() { return Build(nullptr); }

std::shared_ptr<Container> ContainerBuilder::Build(
    const std::function<void(const std::shared_ptr<Container>&)>& onCreated) {
    ThrowIfBuilt();
    if (_parent && _parent->IsDisposed())
        throw ObjectDisposedException("Cannot build a child of a container that has been disposed");
    // Set before user code runs, so a build callback can neither register more nor build again.
    _built = true;
    for (auto& registration : _registrations) {
        // Defaults apply only when no As, AsSelf or AsImplementedInterfaces call chose the
        // services.
        if (!registration->bound) registration->bindings = registration->defaultBindings;
        registration->sealed = true;
    }
    // The constructor is private, out of reach of make_shared.
    std::shared_ptr<Container> container(new Container(_parent, _registrations));
    // Runs before Start, so the receiver already has the container while callbacks and entry
    // points execute.
    if (onCreated) onCreated(container);
    container->Start(_buildCallbacks);
    return container;
}

}  // namespace engine::di
