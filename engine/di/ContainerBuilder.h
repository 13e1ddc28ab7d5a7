#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Exceptions.h"
#include "engine/di/IObjectResolver.h"
#include "engine/di/Lifetime.h"
#include "engine/di/Registration.h"
#include "engine/di/ResolveException.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace engine::di {

class Container;
class LifetimeScope;

// Chained configuration of one registration. Without any As/AsSelf/AsImplementedInterfaces
// the registration is served as its own type (an entry point: as its Interfaces and itself).
// Every binding of one registration reaches the same instance.
template <class T, class Self>
class BasicRegistrationBuilder {
public:
    explicit BasicRegistrationBuilder(std::shared_ptr<detail::Registration> registration)
        : _registration(std::move(registration)) {}

    // Served as the listed interfaces (not as T unless AsSelf is added).
    template <class... I>
    Self& As() {
        Editable().bound = true;
        (AddBinding(detail::MakeBinding<T, I>()), ...);
        return static_cast<Self&>(*this);
    }

    Self& AsSelf() {
        Editable().bound = true;
        AddBinding(detail::MakeBinding<T, T>());
        return static_cast<Self&>(*this);
    }

    // Served as every interface of T::Interfaces, and as T.
    Self& AsImplementedInterfaces() {
        Editable().bound = true;
        for (auto& binding : detail::ImplementedInterfaces<T>()) AddBinding(std::move(binding));
        return static_cast<Self&>(*this);
    }

    // The constructor argument of type std::shared_ptr<D> receives `value` instead of a resolve.
    template <class D>
    Self& WithParameter(std::shared_ptr<D> value) {
        auto& registration = Editable();
        if (registration.kind != detail::RegistrationKind::Type &&
            registration.kind != detail::RegistrationKind::EntryPoint)
            throw InvalidOperationException(
                "WithParameter applies to types the container constructs, not to " +
                registration.implementationName);
        if (!value) throw ArgumentNullException("WithParameter<" + TypeName<D>() + "> was given null");
        for (auto& [type, existing] : registration.parameters)
            if (type == typeid(D)) {
                existing = std::move(value);
                return static_cast<Self&>(*this);
            }
        registration.parameters.emplace_back(typeid(D), std::shared_ptr<void>(std::move(value)));
        return static_cast<Self&>(*this);
    }

protected:
    detail::Registration& Editable() {
        if (_registration->sealed)
            throw InvalidOperationException("The registration of " + _registration->implementationName +
                                            " cannot change after its container was built");
        return *_registration;
    }

    void AddBinding(detail::Binding binding) {
        for (const auto& existing : _registration->bindings)
            if (existing.service == binding.service) return;
        _registration->bindings.push_back(std::move(binding));
    }

    std::shared_ptr<detail::Registration> _registration;
};

template <class T>
class RegistrationBuilder : public BasicRegistrationBuilder<T, RegistrationBuilder<T>> {
public:
    using BasicRegistrationBuilder<T, RegistrationBuilder<T>>::BasicRegistrationBuilder;
};

// A registration whose component lives on an object the container instantiates.
template <class T>
class ObjectRegistrationBuilder : public BasicRegistrationBuilder<T, ObjectRegistrationBuilder<T>> {
public:
    using BasicRegistrationBuilder<T, ObjectRegistrationBuilder<T>>::BasicRegistrationBuilder;

    // The instantiated object is kept across scene loads.
    ObjectRegistrationBuilder& DontDestroyOnLoad() {
        this->Editable().dontDestroyOnLoad = true;
        return *this;
    }
};

// Collects registrations; Build() makes the container. Registrations are resolved lazily, on
// first request; the last registration of a service wins a single resolve, and a collection
// resolve returns all of them in registration order.
class ContainerBuilder {
public:
    ContainerBuilder() = default;
    ContainerBuilder(const ContainerBuilder&) = delete;
    ContainerBuilder& operator=(const ContainerBuilder&) = delete;

    // T is constructed by the container: from its Inject list, or default-constructed.
    template <class T>
    RegistrationBuilder<T> Register(Lifetime lifetime) {
        auto registration = NewRegistration<T>(detail::RegistrationKind::Type, lifetime);
        registration->asDisposable = detail::DisposerFor<T>();
        registration->create = [](detail::CreateContext& context) -> std::shared_ptr<void> {
            return detail::Construct<T>(context);
        };
        return RegistrationBuilder<T>(std::move(registration));
    }

    // An existing object, served as is; the container never disposes it.
    template <class T>
    RegistrationBuilder<T> RegisterInstance(std::shared_ptr<T> instance) {
        if (!instance) throw ArgumentNullException("RegisterInstance<" + TypeName<T>() + "> was given null");
        auto registration = NewRegistration<T>(detail::RegistrationKind::Instance, Lifetime::Singleton);
        std::shared_ptr<void> object = std::move(instance);
        registration->create = [object](detail::CreateContext&) { return object; };
        return RegistrationBuilder<T>(std::move(registration));
    }

    // The factory makes the object on resolve (once per container for Singleton/Scoped). Its
    // resolver is the container that makes the object. The factory owns what it returns: the
    // container does not dispose it.
    template <class T>
    RegistrationBuilder<T> RegisterFactory(std::function<std::shared_ptr<T>(IObjectResolver&)> factory,
                                           Lifetime lifetime) {
        if (!factory)
            throw ArgumentNullException("RegisterFactory<" + TypeName<T>() + "> was given no factory");
        auto registration = NewRegistration<T>(detail::RegistrationKind::Factory, lifetime);
        registration->create =
            [factory = std::move(factory)](detail::CreateContext& context) -> std::shared_ptr<void> {
            std::shared_ptr<T> object = factory(context.resolver);
            if (!object) throw ResolveException("The factory of " + TypeName<T>() + " returned null");
            return object;
        };
        return RegistrationBuilder<T>(std::move(registration));
    }

    // The first component of type T in the scope's own scene (the loaded scenes when the
    // builder has none), inactive objects included; found and injected on first resolve.
    template <class T>
    RegistrationBuilder<T> RegisterComponentInHierarchy() {
        static_assert(std::is_base_of_v<Component, T>, "RegisterComponentInHierarchy needs a component type");
        auto registration = NewRegistration<T>(detail::RegistrationKind::Component, Lifetime::Singleton);
        Scene* scene = _scene;
        registration->create = [scene](detail::CreateContext& context) -> std::shared_ptr<void> {
            T* found = scene ? (scene->IsLoaded() ? FindObjectInScene<T>(*scene, true) : nullptr)
                             : FindObjectOfType<T>(true);
            if (!found)
                throw ResolveException(
                    "No component " + TypeName<T>() + " found in " +
                    (scene ? "the scene '" + scene->GetName() + "'" : std::string("the loaded scenes")));
            return ShareComponent(*found, context);
        };
        return RegistrationBuilder<T>(std::move(registration));
    }

    // A given component, injected on first resolve; never disposed by the container.
    template <class T>
    RegistrationBuilder<T> RegisterComponent(T& component) {
        static_assert(std::is_base_of_v<Component, T>, "RegisterComponent needs a component");
        auto registration = NewRegistration<T>(detail::RegistrationKind::Component, Lifetime::Singleton);
        Ref<T> target(component);
        registration->create = [target](detail::CreateContext& context) -> std::shared_ptr<void> {
            T* alive = target.Get();
            if (!alive)
                throw ResolveException("The registered component " + TypeName<T>() + " has been destroyed");
            return ShareComponent(*alive, context);
        };
        return RegistrationBuilder<T>(std::move(registration));
    }

    // `create` makes a new object holding the T it returns (a template instance), on resolve.
    // Its lifecycle starts after its whole hierarchy was injected. It goes into the scope's scene
    // and is destroyed when the container that made it is disposed; with DontDestroyOnLoad it is
    // kept across scene loads instead and outlives that container.
    template <class T>
    ObjectRegistrationBuilder<T> RegisterComponentInNewObject(std::function<T&()> create, Lifetime lifetime) {
        static_assert(std::is_base_of_v<Component, T>, "RegisterComponentInNewObject needs a component type");
        if (!create)
            throw ArgumentNullException("RegisterComponentInNewObject<" + TypeName<T>() +
                                        "> was given no function");
        auto registration = NewRegistration<T>(detail::RegistrationKind::NewObject, lifetime);
        Scene* scene = _scene;
        detail::Registration* self = registration.get();
        registration->create = [create = std::move(create), scene,
                                self](detail::CreateContext& context) -> std::shared_ptr<void> {
            SceneManager& scenes = SceneManager::Current();
            T* component = nullptr;
            {
                // Injected before Awake, as an object placed in a scene would be by its scope.
                SceneManager::Batch batch(scenes);
                component = &create();
                GameObject& root = component->GetTransform().GetRoot().GetGameObject();
                // Injection runs user code that may destroy the object itself.
                const Ref<GameObject> made(root);
                try {
                    // A kept object outlives the scene, and so the scope disposed with that scene.
                    if (self->dontDestroyOnLoad) {
                        scenes.MoveToPersistentScene(root);
                    } else {
                        context.instantiated.emplace_back(root);
                        if (scene && scene->IsLoaded() && root.GetScene() != scene)
                            scenes.MoveToScene(root, *scene);
                    }
                    context.resolver.InjectGameObject(root);
                } catch (...) {
                    // Still inside the batch: destroyed now, it never awakes with missing
                    // dependencies, and a retried resolve leaves no copy behind.
                    if (GameObject* alive = made.Get()) scenes.DestroyImmediate(*alive);
                    throw;
                }
            }
            if (component->IsDestroyed())
                throw ResolveException("The new object of " + TypeName<T>() +
                                       " was destroyed while it started");
            return std::shared_ptr<T>(component->shared_from_this(), component);
        };
        return ObjectRegistrationBuilder<T>(std::move(registration));
    }

    // An instance of the template, made on resolve (see RegisterComponentInNewObject); T is
    // the template root's component. An empty reference fails that resolve, not the build.
    template <class T>
    ObjectRegistrationBuilder<T> RegisterComponentInNewTemplate(const TemplateRef<T>& source,
                                                                Lifetime lifetime) {
        return RegisterComponentInNewObject<T>(
            [source]() -> T& {
                if (!source.asset)
                    throw ResolveException("The template reference '" + source.address + "' of " +
                                           TypeName<T>() + " is empty");
                return Instantiate(source);
            },
            lifetime);
    }

    template <class T>
    ObjectRegistrationBuilder<T> RegisterComponentInNewTemplate(std::shared_ptr<const Template> source,
                                                                Lifetime lifetime) {
        return RegisterComponentInNewObject<T>(
            [source]() -> T& {
                if (!source) throw ResolveException("The template of " + TypeName<T>() + " is missing");
                GameObject& root = Instantiate(*source);
                if (T* component = root.GetComponent<T>()) return *component;
                SceneManager::Current().DestroyImmediate(root);
                throw ResolveException("The template '" + source->GetAddress() + "' has no " + TypeName<T>() +
                                       " on its root object");
            },
            lifetime);
    }

    // Constructed like Register<T>, created when the container is built, and run in the
    // entry-point phases of the interfaces T implements (see EntryPoints.h).
    template <class T>
    RegistrationBuilder<T> RegisterEntryPoint(Lifetime lifetime = Lifetime::Singleton) {
        auto registration = NewRegistration<T>(detail::RegistrationKind::EntryPoint, lifetime);
        registration->defaultBindings = detail::ImplementedInterfaces<T>();
        registration->asDisposable = detail::DisposerFor<T>();
        registration->addEntryPoints = &detail::AddEntryPoints<T>;
        registration->create = [](detail::CreateContext& context) -> std::shared_ptr<void> {
            return detail::Construct<T>(context);
        };
        return RegistrationBuilder<T>(std::move(registration));
    }

    // Runs once the container is built, before its entry points are created, in registration order.
    void RegisterBuildCallback(std::function<void(IObjectResolver&)> callback);

    // The scene RegisterComponentInHierarchy searches and new objects go to; a scope sets its own.
    // Set it before registering.
    void SetScene(Scene* scene) { _scene = scene; }
    Scene* GetScene() const { return _scene; }

    std::shared_ptr<Container> Build();

private:
    friend class Container;
    friend class LifetimeScope;

    template <class T>
    std::shared_ptr<detail::Registration> NewRegistration(detail::RegistrationKind kind, Lifetime lifetime) {
        ThrowIfBuilt();
        auto registration = std::make_shared<detail::Registration>();
        registration->kind = kind;
        registration->lifetime = lifetime;
        registration->implementation = typeid(T);
        registration->implementationName = TypeName<T>();
        registration->defaultBindings = {detail::MakeBinding<T, T>()};
        _registrations.push_back(registration);
        return registration;
    }

    template <class T>
    static std::shared_ptr<void> ShareComponent(T& component, detail::CreateContext& context) {
        context.resolver.Inject(component);
        return std::shared_ptr<T>(component.shared_from_this(), &component);
    }

    // Registers a scope as LifetimeScope and under the extra bindings. Held weakly: the scope
    // owns the container.
    void RegisterScope(LifetimeScope& scope, std::vector<detail::Binding> extraBindings);

    void ThrowIfBuilt() const;
    std::shared_ptr<Container> Build(const std::function<void(const std::shared_ptr<Container>&)>& onCreated);

    std::vector<std::shared_ptr<detail::Registration>> _registrations;
    std::vector<std::function<void(IObjectResolver&)>> _buildCallbacks;
    Scene* _scene = nullptr;
    std::shared_ptr<Container> _parent;
    bool _built = false;
};

}  // namespace engine::di
