#pragma once

// The type-erased form of one registration, and the templates that fill it in from a type.
// Objects travel as std::shared_ptr<void> that address an object of exactly the registered
// implementation type (or, after a binding's cast, of exactly the service type), so a
// static_pointer_cast back to that type is always valid.

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/di/EntryPointDispatcher.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/IObjectResolver.h"
#include "engine/di/Lifetime.h"
#include "engine/di/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::di::detail {

enum class RegistrationKind { Type, EntryPoint, Instance, Factory, Component, NewObject };

struct Binding {
    std::type_index service = typeid(void);
    std::string serviceName;
    // From the implementation pointer to the service pointer.
    std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)> cast;
};

using ParameterList = std::vector<std::pair<std::type_index, std::shared_ptr<void>>>;

// What a registration's creation may use from the container that makes the object.
struct CreateContext {
    IObjectResolver& resolver;
    const ParameterList& parameters;
    // Objects the container instantiated; it destroys them when disposed.
    std::vector<Ref<GameObject>>& instantiated;
};

struct Registration {
    RegistrationKind kind = RegistrationKind::Type;
    Lifetime lifetime = Lifetime::Singleton;
    std::type_index implementation = typeid(void);
    std::string implementationName;
    std::vector<Binding> bindings;
    // Used when the registration names none.
    std::vector<Binding> defaultBindings;
    bool bound = false;
    bool sealed = false;
    bool dontDestroyOnLoad = false;
    ParameterList parameters;
    std::function<std::shared_ptr<void>(CreateContext&)> create;
    // Set for what the container constructs: it disposes those objects.
    IDisposable* (*asDisposable)(void*) = nullptr;
    // Set for entry points: adds the object's phases to its container's set.
    void (*addEntryPoints)(const std::shared_ptr<void>&, EntryPointSet&, const std::string&) = nullptr;
};

template <class T, class Service>
std::shared_ptr<void> CastTo(const std::shared_ptr<void>& implementation) {
    std::shared_ptr<Service> service = std::static_pointer_cast<T>(implementation);
    return service;
}

template <class T, class Service>
Binding MakeBinding() {
    static_assert(std::is_base_of_v<Service, T> || std::is_same_v<Service, T>,
                  "a registration can only be bound as the type itself or as one of its bases");
    return Binding{typeid(Service), TypeName<Service>(), &CastTo<T, Service>};
}

template <class T>
struct InterfaceBindings {
    static void Append(std::vector<Binding>&) {}
};

template <class T>
requires requires { typename T::Interfaces; }
struct InterfaceBindings<T> {
    template <class... I>
    static void AppendAll(std::vector<Binding>& out, di::Interfaces<I...>*) {
        (out.push_back(MakeBinding<T, I>()), ...);
    }
    static void Append(std::vector<Binding>& out) {
        AppendAll(out, static_cast<typename T::Interfaces*>(nullptr));
    }
};

// Every interface T declares in T::Interfaces, then T itself.
template <class T>
std::vector<Binding> ImplementedInterfaces() {
    std::vector<Binding> out;
    InterfaceBindings<T>::Append(out);
    out.push_back(MakeBinding<T, T>());
    return out;
}

template <class T>
IDisposable* AsDisposable(void* object) {
    return static_cast<IDisposable*>(static_cast<T*>(object));
}

template <class T>
constexpr auto DisposerFor() -> IDisposable* (*)(void*) {
    if constexpr (std::is_base_of_v<IDisposable, T>)
        return &AsDisposable<T>;
    else
        return nullptr;
}

template <class T>
void AddEntryPoints(const std::shared_ptr<void>& object, EntryPointSet& set, const std::string& name) {
    std::shared_ptr<T> self = std::static_pointer_cast<T>(object);
    // Through the interface, so that a class with another Start (a component's) stays unambiguous.
    if constexpr (std::is_base_of_v<IInitializable, T>)
        set.Add(EntryPhase::Initialize, name, [self] { static_cast<IInitializable&>(*self).Initialize(); });
    if constexpr (std::is_base_of_v<IPostInitializable, T>)
        set.Add(EntryPhase::PostInitialize, name,
                [self] { static_cast<IPostInitializable&>(*self).PostInitialize(); });
    if constexpr (std::is_base_of_v<IStartable, T>)
        set.Add(EntryPhase::Start, name, [self] { static_cast<IStartable&>(*self).Start(); });
    if constexpr (std::is_base_of_v<IPostStartable, T>)
        set.Add(EntryPhase::PostStart, name, [self] { static_cast<IPostStartable&>(*self).PostStart(); });
    if constexpr (std::is_base_of_v<IFixedTickable, T>)
        set.Add(EntryPhase::FixedTick, name, [self] { static_cast<IFixedTickable&>(*self).FixedTick(); });
    if constexpr (std::is_base_of_v<IPostFixedTickable, T>)
        set.Add(EntryPhase::PostFixedTick, name,
                [self] { static_cast<IPostFixedTickable&>(*self).PostFixedTick(); });
    if constexpr (std::is_base_of_v<ITickable, T>)
        set.Add(EntryPhase::Tick, name, [self] { static_cast<ITickable&>(*self).Tick(); });
    if constexpr (std::is_base_of_v<IPostTickable, T>)
        set.Add(EntryPhase::PostTick, name, [self] { static_cast<IPostTickable&>(*self).PostTick(); });
    if constexpr (std::is_base_of_v<ILateTickable, T>)
        set.Add(EntryPhase::LateTick, name, [self] { static_cast<ILateTickable&>(*self).LateTick(); });
    if constexpr (std::is_base_of_v<IPostLateTickable, T>)
        set.Add(EntryPhase::PostLateTick, name,
                [self] { static_cast<IPostLateTickable&>(*self).PostLateTick(); });
}

// ----- constructor injection -----

template <class D>
struct CollectionElement {
    static constexpr bool value = false;
};
template <class I>
struct CollectionElement<std::vector<std::shared_ptr<I>>> {
    static constexpr bool value = true;
    using Element = I;
};

template <class D>
struct IsSharedPtr : std::false_type {};
template <class D>
struct IsSharedPtr<std::shared_ptr<D>> : std::true_type {};

template <class D>
using ArgumentType = std::conditional_t<CollectionElement<D>::value, D, std::shared_ptr<D>>;

template <class D>
ArgumentType<D> ResolveArgument(CreateContext& context) {
    static_assert(!IsSharedPtr<D>::value,
                  "list the dependency type in Inject<...>, not std::shared_ptr of it");
    if constexpr (CollectionElement<D>::value) {
        return context.resolver.ResolveAll<typename CollectionElement<D>::Element>();
    } else {
        for (const auto& [type, value] : context.parameters)
            if (type == typeid(D)) return std::static_pointer_cast<D>(value);
        return context.resolver.Resolve<D>();
    }
}

template <class T, class... D>
std::shared_ptr<T> ConstructWith(CreateContext& context, di::Inject<D...>*) {
    static_assert(std::is_constructible_v<T, ArgumentType<D>...>,
                  "the constructor must take the Inject<...> dependencies, in that order, as std::shared_ptr "
                  "(std::vector<std::shared_ptr<I>> for a collection)");
    // A braced list resolves the dependencies left to right, so they are created in the listed order.
    std::tuple<ArgumentType<D>...> arguments{ResolveArgument<D>(context)...};
    return std::apply([](auto&... a) { return std::make_shared<T>(std::move(a)...); }, arguments);
}

template <class T>
struct IsInjectList : std::false_type {};
template <class... D>
struct IsInjectList<di::Inject<D...>> : std::true_type {};

template <class T>
std::shared_ptr<T> Construct(CreateContext& context) {
    static_assert(!std::is_abstract_v<T>,
                  "an abstract type cannot be constructed; register its implementation");
    if constexpr (requires { typename T::Inject; }) {
        static_assert(IsInjectList<typename T::Inject>::value,
                      "T::Inject must be an engine::di::Inject<...> list");
        return ConstructWith<T>(context, static_cast<typename T::Inject*>(nullptr));
    } else {
        static_assert(std::is_default_constructible_v<T>,
                      "a type without an Inject list is default-constructed; give it one");
        return std::make_shared<T>();
    }
}

}  // namespace engine::di::detail
