/*
 * Exercises the dependency container from registration to disposal. A builder collects
 * registrations and is closed by Build; the resulting container makes objects on request, passes
 * them their dependencies, and may open child scopes that fall back on it. The constructors and
 * Dispose methods of the small types below write to one shared journal, whose order is what many
 * tests compare. Later sections cover error messages, disposal, and injection into components of
 * scene objects, where the running app of the fixture is needed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/ResolveException.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

namespace di = engine::di;
using di::Lifetime;

// What the objects under test did, in order. Registered as an instance so that the container
// hands it to every constructor that asks.
struct Journal {
    std::vector<std::string> entries;
    void Write(std::string entry) { entries.push_back(std::move(entry)); }
};

// The Inject alias lists the constructor's dependencies in parameter order. Writing in the
// constructor makes the journal show when the object was really made.
struct Engine {
    using Inject = di::Inject<Journal>;
    explicit Engine(std::shared_ptr<Journal> journal) { journal->Write("Engine"); }
};

// Depends on Engine as Car does, which lets a test check that both were given the same singleton.
struct Wheels {
    using Inject = di::Inject<Journal, Engine>;
    Wheels(std::shared_ptr<Journal> journal, std::shared_ptr<Engine> engine) : engine(std::move(engine)) {
        journal->Write("Wheels");
    }
    std::shared_ptr<Engine> engine;
};

// Names Engine before Wheels, although Wheels needs Engine too; whichever asks first causes it to
// be made.
struct Car {
    using Inject = di::Inject<Journal, Engine, Wheels>;
    Car(std::shared_ptr<Journal> journal, std::shared_ptr<Engine> engine, std::shared_ptr<Wheels> wheels)
        : engine(std::move(engine)), wheels(std::move(wheels)) {
        journal->Write("Car");
    }
    std::shared_ptr<Engine> engine;
    std::shared_ptr<Wheels> wheels;
};

class ContainerTest : public ::testing::Test {
protected:
    // Each container built here serves the fixture's journal, registered ahead of the test's own
    // types. Child scopes inherit it from their parent.
    std::shared_ptr<di::Container> Build(const std::function<void(di::ContainerBuilder&)>& configure) {
        di::ContainerBuilder builder;
        builder.RegisterInstance(journal);
        configure(builder);
        return builder.Build();
    }

    harness::TestApp t;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(ContainerTest, CreatesOnFirstResolveWithDependenciesFirstInListedOrder) {
    // Registered in the opposite order of need: creation order must follow the dependencies.
    auto container = Build([](di::ContainerBuilder& b) {
        b.Register<Car>(Lifetime::Singleton);
        b.Register<Wheels>(Lifetime::Singleton);
        b.Register<Engine>(Lifetime::Singleton);
    });
    // Building only records how to make things; no constructor has run yet.
    EXPECT_TRUE(journal->entries.empty());

    auto car = container->Resolve<Car>();
    // Car's list asks for Engine first, and Wheels then reuses it, so Engine appears once.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"Engine", "Wheels", "Car"}));
    EXPECT_EQ(car->engine, car->wheels->engine);
    EXPECT_EQ(container->Resolve<Car>(), car);
    EXPECT_EQ(journal->entries.size(), 3u);
}

// The creation order lists each object once, when its making begins (so a dependency follows
// the object whose construction asked for it), the journal instance included, and singletons
// resolved again add nothing.
TEST_F(ContainerTest, CreationOrderListsEachObjectWhenItsMakingBegins) {
    auto container = Build([](di::ContainerBuilder& b) {
        b.Register<Car>(Lifetime::Singleton);
        b.Register<Wheels>(Lifetime::Singleton);
        b.Register<Engine>(Lifetime::Singleton);
    });
    EXPECT_TRUE(container->CreationOrder().empty());
    // Starting from Wheels leaves nothing but Car itself to be made by the next call, and nothing
    // at all by the one for Engine.
    container->Resolve<Wheels>();
    container->Resolve<Car>();
    container->Resolve<Engine>();
    using Record = di::Container::CreationRecord;
    // The number is the nesting depth: 0 for what was asked for directly, 1 for a dependency of
    // it. Wheels comes before Journal and Engine, because it is listed before its dependencies are
    // fetched.
    EXPECT_EQ(container->CreationOrder(),
              (std::vector<Record>{{"Wheels", 0}, {"Journal", 1}, {"Engine", 1}, {"Car", 0}}));
}

// Has no content, as only the identity of its instances is compared.
struct Counter {};

TEST_F(ContainerTest, LifetimesAcrossAChildContainer) {
    // Each flag answers one comparison: two resolves in the parent, one in each container, and two
    // in the child.
    struct Case {
        Lifetime lifetime;
        bool sameInParent;
        bool childSharesParents;
        bool sameInChild;
    };
    // A singleton is one object for parent and child. A scoped object is one per container, so the
    // child gets its own and then keeps it. A transient is new on every call.
    const Case cases[] = {
        {Lifetime::Singleton, true, true, true},
        {Lifetime::Scoped, true, false, true},
        {Lifetime::Transient, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(di::ToString(c.lifetime));
        auto parent = Build([&](di::ContainerBuilder& b) { b.Register<Counter>(c.lifetime); });
        // A null configuration is accepted and gives a child with no registrations of its own, so
        // what it serves comes from the parent's.
        auto child = parent->CreateScope(nullptr);
        // Holding the pointer keeps the object alive, so a new transient cannot land on the same
        // address and look equal.
        auto fromParent = parent->Resolve<Counter>();
        EXPECT_EQ(parent->Resolve<Counter>() == fromParent, c.sameInParent);
        auto fromChild = child->Resolve<Counter>();
        EXPECT_EQ(fromChild == fromParent, c.childSharesParents);
        EXPECT_EQ(child->Resolve<Counter>() == fromChild, c.sameInChild);
    }
}

// Spawners take the resolver: it must be the container the spawner lives in, so that what they
// spawn is injected from the right scope.
struct Spawner {
    using Inject = di::Inject<di::IObjectResolver>;
    // Keeps the resolver so that the test can ask it directly which container it stands for.
    explicit Spawner(std::shared_ptr<di::IObjectResolver> resolver) : resolver(std::move(resolver)) {}
    std::shared_ptr<di::IObjectResolver> resolver;
};

TEST_F(ContainerTest, ResolverDependencyIsTheContainerThatMakesTheObject) {
    auto parent = Build([](di::ContainerBuilder& b) { b.Register<Spawner>(Lifetime::Singleton); });
    // The child registers the type again, which hides the parent's singleton and makes the child
    // build its own spawner.
    auto child = parent->CreateScope(
        [](di::ContainerBuilder& b) { b.Register<Spawner>(Lifetime::Scoped).As<Spawner>(); });
    auto fromParent = parent->Resolve<Spawner>();
    auto fromChild = child->Resolve<Spawner>();
    ASSERT_NE(fromParent, fromChild);
    // Each resolver serves what its own container serves, the scoped object included.
    EXPECT_EQ(fromParent->resolver->Resolve<Spawner>(), fromParent);
    EXPECT_EQ(fromChild->resolver->Resolve<Spawner>(), fromChild);
    // A resolver asked for a resolver hands out itself.
    EXPECT_EQ(fromChild->resolver->Resolve<di::IObjectResolver>(), fromChild->resolver);
    child->Dispose();
    // The spawner still holds its resolver after the child is disposed. It reports the disposal
    // and refuses to serve, while the parent's resolver is unaffected.
    EXPECT_TRUE(fromChild->resolver->IsDisposed());
    EXPECT_THROW(fromChild->resolver->Resolve<Spawner>(), engine::ObjectDisposedException);
    EXPECT_FALSE(fromParent->resolver->IsDisposed());
    parent->Dispose();
}

// A factory-like service of the container keeping the resolver it was built by.
struct KeepsResolver : engine::IDisposable {
    using Inject = di::Inject<Journal, di::IObjectResolver>;
    KeepsResolver(std::shared_ptr<Journal> journal, std::shared_ptr<di::IObjectResolver> resolver)
        : journal(std::move(journal)), resolver(std::move(resolver)) {}
    // The journal is held by the object itself, so writing here does not depend on the container
    // still being able to resolve.
    void Dispose() override { journal->Write("dispose KeepsResolver"); }
    std::shared_ptr<Journal> journal;
    std::shared_ptr<di::IObjectResolver> resolver;
};

TEST_F(ContainerTest, AContainerDroppedWithoutDisposeIsFreedAndDisposesItsObjects) {
    std::weak_ptr<di::Container> weak;
    std::shared_ptr<di::IObjectResolver> kept;
    {
        auto container =
            Build([](di::ContainerBuilder& b) { b.Register<KeepsResolver>(Lifetime::Singleton); });
        // Only the resolver is kept, not the service, so nothing in this test holds the singleton
        // after the block.
        kept = container->Resolve<KeepsResolver>()->resolver;
        EXPECT_FALSE(kept->IsDisposed());
        weak = container;
    }
    // The singleton owns its resolver and the container owns the singleton. The container can be
    // freed only because the resolver does not own it in turn.
    EXPECT_TRUE(weak.expired()) << "the container and its singleton keep each other alive";
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"dispose KeepsResolver"}));
    // Outliving its container, the resolver refuses instead of reaching freed memory.
    EXPECT_TRUE(kept->IsDisposed());
    EXPECT_THROW(kept->Resolve<Journal>(), engine::ObjectDisposedException);
    if (auto leaked = weak.lock()) leaked->Dispose();  // a failure's cycle would also fail the leak check

    // A child keeps its parent alive, and still frees both once dropped.
    journal->entries.clear();
    std::weak_ptr<di::Container> weakParent;
    std::weak_ptr<di::Container> weakChild;
    {
        auto parent = Build([](di::ContainerBuilder&) {});
        auto child =
            parent->CreateScope([](di::ContainerBuilder& b) { b.Register<KeepsResolver>(Lifetime::Scoped); });
        weakParent = parent;
        weakChild = child;
        // From here on the child is the parent's only owner, which is what the next check relies
        // on.
        parent.reset();
        ASSERT_FALSE(weakParent.expired());
        // Resolves through three steps: the scoped object's resolver, the child it belongs to, and
        // the parent where the journal was registered.
        EXPECT_EQ(child->Resolve<KeepsResolver>()->resolver->Resolve<Journal>(), journal);
    }
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(weakParent.expired());
    // One entry, from the child's scoped object; neither container was disposed by hand.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"dispose KeepsResolver"}));
    if (auto leaked = weakChild.lock()) leaked->Dispose();
}

// The virtual destructors make these types polymorphic, which the dynamic_cast in the test
// requires.
struct IFirst {
    virtual ~IFirst() = default;
};
struct ISecond {
    virtual ~ISecond() = default;
};
// C++ cannot list a type's bases at run time, so the Interfaces alias tells
// AsImplementedInterfaces what to bind.
struct Both : IFirst, ISecond {
    using Interfaces = di::Interfaces<IFirst, ISecond>;
};

TEST_F(ContainerTest, BindingsDecideWhatARegistrationIsServedAs) {
    struct Case {
        const char* name;
        std::function<void(di::ContainerBuilder&)> configure;
        // Whether the registration must be reachable as the class itself and through each
        // interface.
        bool self, first, second;
    };
    // As replaces the default binding to the class itself, and AsSelf adds it back.
    // AsImplementedInterfaces keeps the class and adds every listed interface. The same rules hold
    // for instances and factories.
    const Case cases[] = {
        {"default", [](di::ContainerBuilder& b) { b.Register<Both>(Lifetime::Singleton); }, true, false,
         false},
        {"As", [](di::ContainerBuilder& b) { b.Register<Both>(Lifetime::Singleton).As<IFirst>(); }, false,
         true, false},
        {"As two",
         [](di::ContainerBuilder& b) { b.Register<Both>(Lifetime::Singleton).As<IFirst, ISecond>(); }, false,
         true, true},
        {"As+AsSelf",
         [](di::ContainerBuilder& b) { b.Register<Both>(Lifetime::Singleton).As<ISecond>().AsSelf(); }, true,
         false, true},
        {"AsImplementedInterfaces",
         [](di::ContainerBuilder& b) { b.Register<Both>(Lifetime::Singleton).AsImplementedInterfaces(); },
         true, true, true},
        {"instance As",
         [](di::ContainerBuilder& b) { b.RegisterInstance(std::make_shared<Both>()).As<ISecond>(); }, false,
         false, true},
        {"factory AsImplementedInterfaces",
         [](di::ContainerBuilder& b) {
             b.RegisterFactory<Both>([](di::IObjectResolver&) { return std::make_shared<Both>(); },
                                     Lifetime::Singleton)
                 .AsImplementedInterfaces();
         },
         true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = Build(c.configure);
        // TryResolve returns null for a type that is not bound, so an absent binding can be
        // checked without an exception.
        auto self = container->TryResolve<Both>();
        auto first = container->TryResolve<IFirst>();
        auto second = container->TryResolve<ISecond>();
        EXPECT_EQ(self != nullptr, c.self);
        EXPECT_EQ(first != nullptr, c.first);
        EXPECT_EQ(second != nullptr, c.second);
        // Every binding of one registration reaches the one instance.
        Both* instance = self    ? self.get()
                         : first ? dynamic_cast<Both*>(first.get())
                                 : dynamic_cast<Both*>(second.get());
        // The two interface parts of one object lie at different addresses, so each pointer is
        // cast back to Both before it is compared.
        if (first) {
            EXPECT_EQ(dynamic_cast<Both*>(first.get()), instance);
        }
        if (second) {
            EXPECT_EQ(dynamic_cast<Both*>(second.get()), instance);
        }
    }
}

struct IPlugin {
    virtual ~IPlugin() = default;
    virtual std::string Name() const = 0;
};
// Every letter makes a distinct type, so several implementations of the one interface can be
// registered.
template <char C>
struct Plugin : IPlugin {
    std::string Name() const override { return std::string(1, C); }
};
// A vector of pointers in the Inject list asks for all registrations of the interface instead of
// the last one.
struct PluginHost {
    using Inject = di::Inject<std::vector<std::shared_ptr<IPlugin>>>;
    explicit PluginHost(std::vector<std::shared_ptr<IPlugin>> plugins) : plugins(std::move(plugins)) {}
    std::vector<std::shared_ptr<IPlugin>> plugins;
};

// Joins the names into one string, which lets a test compare both content and order at once.
std::string Names(const std::vector<std::shared_ptr<IPlugin>>& plugins) {
    std::string out;
    for (const auto& p : plugins) out += p->Name();
    return out;
}

TEST_F(ContainerTest, CollectionsInRegistrationOrderParentFirstAndLastRegistrationWins) {
    auto parent = Build([](di::ContainerBuilder& b) {
        b.Register<Plugin<'A'>>(Lifetime::Singleton).As<IPlugin>();
        b.Register<Plugin<'B'>>(Lifetime::Singleton).As<IPlugin>();
    });
    // The child adds a third plugin and the host. The host is made by the child, so it must see
    // the parent's plugins as well.
    auto child = parent->CreateScope([](di::ContainerBuilder& b) {
        b.Register<Plugin<'C'>>(Lifetime::Singleton).As<IPlugin>();
        b.Register<PluginHost>(Lifetime::Singleton);
    });

    // The child's registration does not leak upwards: the parent still lists two.
    EXPECT_EQ(Names(parent->ResolveAll<IPlugin>()), "AB");
    EXPECT_EQ(Names(child->ResolveAll<IPlugin>()), "ABC");
    EXPECT_EQ(Names(child->Resolve<PluginHost>()->plugins), "ABC");
    // A single resolve takes the last registration, B in the parent. In the child its own C wins
    // over both of the parent's.
    EXPECT_EQ(parent->Resolve<IPlugin>()->Name(), "B");
    EXPECT_EQ(child->Resolve<IPlugin>()->Name(), "C");
    // The collection and the single resolve share the singletons.
    EXPECT_EQ(child->ResolveAll<IPlugin>()[0], parent->ResolveAll<IPlugin>()[0]);
    // Asking for a collection of something never registered gives an empty one, where a single
    // resolve would throw.
    EXPECT_TRUE(child->ResolveAll<Counter>().empty());
}

struct Name {
    std::string value;
};
// Takes one dependency that the test overrides and one that it leaves to the container.
struct Greeter {
    using Inject = di::Inject<Name, Engine>;
    Greeter(std::shared_ptr<Name> name, std::shared_ptr<Engine> engine)
        : name(std::move(name)), engine(std::move(engine)) {}
    std::shared_ptr<Name> name;
    std::shared_ptr<Engine> engine;
};

TEST_F(ContainerTest, WithParameterOverridesOnlyThatArgumentOfThatRegistration) {
    auto container = Build([](di::ContainerBuilder& b) {
        b.RegisterInstance(std::make_shared<Name>(Name{"registered"}));
        b.Register<Engine>(Lifetime::Singleton);
        // The given name is matched to the constructor argument by type and used for this
        // registration alone; resolving Name directly still returns the registered one.
        b.Register<Greeter>(Lifetime::Transient).WithParameter(std::make_shared<Name>(Name{"given"}));
    });
    auto greeter = container->Resolve<Greeter>();
    EXPECT_EQ(greeter->name->value, "given");
    EXPECT_EQ(greeter->engine, container->Resolve<Engine>());
    EXPECT_EQ(container->Resolve<Name>()->value, "registered");
}

// ----- errors -----

struct Bottom {};
// The middle of a three-type chain whose last member is left unregistered, so the error has a path
// to report.
struct Middle {
    using Inject = di::Inject<Bottom>;
    explicit Middle(std::shared_ptr<Bottom>) {}
};
struct Top {
    using Inject = di::Inject<Middle>;
    explicit Top(std::shared_ptr<Middle>) {}
};
// Declared ahead because CycleA must name CycleB before that type is defined.
struct CycleB;
struct CycleA {
    using Inject = di::Inject<CycleB>;
    explicit CycleA(std::shared_ptr<CycleB>) {}
};
struct CycleB {
    using Inject = di::Inject<CycleA>;
    explicit CycleB(std::shared_ptr<CycleA>) {}
};
struct ISelfLoop {
    virtual ~ISelfLoop() = default;
};
// Depends on the very interface it is served as, the shortest possible cycle.
struct SelfLoop : ISelfLoop {
    using Inject = di::Inject<ISelfLoop>;
    explicit SelfLoop(std::shared_ptr<ISelfLoop>) {}
};
// Registered nowhere; resolving it shows whether an earlier failure left traces in the container.
struct Unregistered {};

TEST_F(ContainerTest, ErrorsNameTheTypeAndThePath) {
    // Tells which of the two exception types a case must end in.
    enum class Kind { Resolve, Disposed };
    struct Case {
        const char* name;
        std::function<void(di::ContainerBuilder&)> configure;
        std::function<void(di::Container&)> act;
        Kind kind;
        // Only a part of the text that must occur in the exception's message.
        std::string message;
    };
    // Paths name the type that was asked for, not the class behind it, hence ISelfLoop twice. A
    // transient is never stored, so its cycle has to be found from the resolves still in progress;
    // otherwise it would recurse without end.
    const Case cases[] = {
        {"missing", [](di::ContainerBuilder&) {}, [](di::Container& c) { c.Resolve<Bottom>(); },
         Kind::Resolve, "No registration for Bottom"},
        {"missing dependency",
         [](di::ContainerBuilder& b) {
             b.Register<Top>(Lifetime::Singleton);
             b.Register<Middle>(Lifetime::Singleton);
         },
         [](di::Container& c) { c.Resolve<Top>(); }, Kind::Resolve,
         "No registration for Bottom (dependency path: Top -> Middle -> Bottom)"},
        {"cycle",
         [](di::ContainerBuilder& b) {
             b.Register<CycleA>(Lifetime::Singleton);
             b.Register<CycleB>(Lifetime::Singleton);
         },
         [](di::Container& c) { c.Resolve<CycleA>(); }, Kind::Resolve,
         "Circular dependency: CycleA -> CycleB -> CycleA"},
        {"transient cycle through an interface",
         [](di::ContainerBuilder& b) { b.Register<SelfLoop>(Lifetime::Transient).As<ISelfLoop>(); },
         [](di::Container& c) { c.Resolve<ISelfLoop>(); }, Kind::Resolve,
         "Circular dependency: ISelfLoop -> ISelfLoop"},
        {"cycle through a factory",
         [](di::ContainerBuilder& b) {
             // The factory calls back into the resolver, and the path has to continue through that
             // call for the cycle to be noticed.
             b.RegisterFactory<CycleA>(
                 [](di::IObjectResolver& r) { return std::make_shared<CycleA>(r.Resolve<CycleB>()); },
                 Lifetime::Scoped);
             b.Register<CycleB>(Lifetime::Scoped);
         },
         [](di::Container& c) { c.Resolve<CycleB>(); }, Kind::Resolve,
         "Circular dependency: CycleB -> CycleA -> CycleB"},
        {"factory returning null",
         [](di::ContainerBuilder& b) {
             b.RegisterFactory<Bottom>([](di::IObjectResolver&) { return std::shared_ptr<Bottom>(); },
                                       Lifetime::Singleton);
         },
         [](di::Container& c) { c.Resolve<Bottom>(); }, Kind::Resolve, "The factory of Bottom returned null"},
        {"disposed", [](di::ContainerBuilder& b) { b.Register<Bottom>(Lifetime::Singleton); },
         [](di::Container& c) {
             c.Dispose();
             c.Resolve<Bottom>();
         },
         Kind::Disposed, "Cannot resolve Bottom: the container has been disposed"},
        {"disposed, optional resolve", [](di::ContainerBuilder&) {},
         [](di::Container& c) {
             c.Dispose();
             // An optional resolve forgives a missing registration but not a disposed container,
             // so this throws instead of returning null.
             c.TryResolve<Bottom>();
         },
         Kind::Disposed, "has been disposed"},
        {"disposed parent", [](di::ContainerBuilder& b) { b.Register<Bottom>(Lifetime::Singleton); },
         [](di::Container& c) {
             // The child itself is not disposed here, yet Bottom is registered in its parent,
             // which is. The message names the parent as the cause.
             auto child = c.CreateScope(nullptr);
             c.Dispose();
             child->Resolve<Bottom>();
         },
         Kind::Disposed, "Cannot resolve Bottom: its parent container has been disposed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = Build(c.configure);
        // Each handler also checks the kind, so a failure of the wrong exception type is reported
        // even if the text happens to match.
        try {
            c.act(*container);
            ADD_FAILURE() << "no exception";
        } catch (const di::ResolveException& e) {
            EXPECT_EQ(c.kind, Kind::Resolve);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const engine::ObjectDisposedException& e) {
            EXPECT_EQ(c.kind, Kind::Disposed);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed resolve leaves no stale path behind.
        if (!container->IsDisposed()) {
            try {
                container->Resolve<Unregistered>();
                ADD_FAILURE() << "no exception";
            } catch (const di::ResolveException& e) {
                // Compared in full: a path left over from the failed resolve would be appended to
                // this message or be mistaken for a cycle.
                EXPECT_STREQ(e.what(), "No registration for Unregistered");
            }
        }
    }
}

TEST_F(ContainerTest, MisuseOfTheBuilderThrows) {
    di::ContainerBuilder builder;
    EXPECT_THROW(builder.RegisterInstance(std::shared_ptr<Bottom>()), engine::ArgumentNullException);
    // An instance already exists, so there is no constructor call that could take the parameter.
    EXPECT_THROW(builder.RegisterInstance(std::make_shared<Bottom>()).WithParameter(std::make_shared<Name>()),
                 engine::InvalidOperationException);
    // The returned handle is kept to show that Build closes existing registrations too, not only
    // the builder.
    auto registration = builder.Register<Bottom>(Lifetime::Singleton);
    builder.Build();
    EXPECT_THROW(builder.Register<Middle>(Lifetime::Singleton), engine::InvalidOperationException);
    EXPECT_THROW(registration.As<Bottom>(), engine::InvalidOperationException);
    // A builder makes one container; a second Build is refused.
    EXPECT_THROW(builder.Build(), engine::InvalidOperationException);
}

// ----- disposal -----

struct Disposable : engine::IDisposable {
    explicit Disposable(std::shared_ptr<Journal> journal, std::string name)
        : journal(std::move(journal)), name(std::move(name)) {}
    // The name tells apart the types that share this base, so the journal shows the order of
    // disposal.
    void Dispose() override { journal->Write("dispose " + name); }
    std::shared_ptr<Journal> journal;
    std::string name;
};
struct First : Disposable {
    using Inject = di::Inject<Journal>;
    explicit First(std::shared_ptr<Journal> j) : Disposable(std::move(j), "First") {}
};
// Knows nothing of disposal. An object resolved through this interface must still be disposed by
// the container.
struct ISecondService {
    virtual ~ISecondService() = default;
};
// Takes First merely to force an order: First is made earlier and must therefore be disposed
// later.
struct Second : Disposable, ISecondService {
    using Inject = di::Inject<Journal, First>;
    Second(std::shared_ptr<Journal> j, std::shared_ptr<First>) : Disposable(std::move(j), "Second") {}
};
struct Temporary : Disposable {
    using Inject = di::Inject<Journal>;
    explicit Temporary(std::shared_ptr<Journal> j) : Disposable(std::move(j), "Temporary") {}
};
// Has no Inject list, since the test makes it and hands it over finished.
struct Given : Disposable {
    explicit Given(std::shared_ptr<Journal> j) : Disposable(std::move(j), "Given") {}
};

TEST_F(ContainerTest, DisposesWhatItConstructedInReverseCreationOrderOnce) {
    auto container = Build([&](di::ContainerBuilder& b) {
        b.Register<Second>(Lifetime::Singleton).As<ISecondService>().AsSelf();
        b.Register<First>(Lifetime::Singleton);
        b.Register<Temporary>(Lifetime::Transient);
        b.RegisterInstance(std::make_shared<Given>(journal));
        // Made by the test's own code and not by the container, so like the registered instance it
        // must not show up among the disposals.
        b.RegisterFactory<Disposable>(
            [&](di::IObjectResolver&) { return std::make_shared<Disposable>(journal, "Made"); },
            Lifetime::Singleton);
    });
    // The result is dropped, yet the container holds the transient until its own disposal, because
    // it has to dispose it then.
    container->Resolve<Temporary>();
    container->Resolve<ISecondService>();
    // Returns the singleton made one line earlier through the interface, so it adds no second
    // disposal.
    container->Resolve<Second>();
    container->Resolve<Temporary>();
    container->Resolve<Given>();
    container->Resolve<Disposable>();

    container->Dispose();
    // Disposing again must do nothing; a repeat would double the journal.
    container->Dispose();
    // Creation ran Temporary, First, Second, Temporary, and this is that order reversed. Given and
    // Made are absent because the container did not construct them.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"dispose Temporary", "dispose Second",
                                                          "dispose First", "dispose Temporary"}));
}

TEST_F(ContainerTest, ChildDisposesItsScopedObjectsButNotTheParentsSingletons) {
    auto parent = Build([](di::ContainerBuilder& b) {
        b.Register<First>(Lifetime::Singleton);
        b.Register<Temporary>(Lifetime::Scoped);
    });
    auto child = parent->CreateScope(nullptr);
    // Registered in the parent as a singleton, so the parent owns it even though the child was the
    // one to ask.
    child->Resolve<First>();
    child->Resolve<Temporary>();
    child->Dispose();
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"dispose Temporary"}));
    // The parent is untouched and still serves.
    EXPECT_NO_THROW(parent->Resolve<First>());
    // The disposed child is still in scope, so this frees the parent only because the child let go
    // of it when it was disposed.
    parent.reset();
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"dispose Temporary", "dispose First"}));
}

// ----- injection into scene objects -----

struct Sink : engine::Component, di::IInjectable {
    // Counting the calls exposes a component that was missed as well as one that was injected
    // twice.
    void Inject(di::IObjectResolver& resolver) override {
        engine = resolver.Resolve<Engine>();
        ++injections;
    }
    std::shared_ptr<Engine> engine;
    int injections = 0;
};
// Does not implement the injection interface, so the walk over a hierarchy must pass over it.
struct Plain : engine::Component {};

TEST_F(ContainerTest, InjectsTheWholeHierarchyIncludingInactiveChildren) {
    engine::SceneManager::Current().CreateScene("Level");
    auto& root = engine::GameObject::Create("Root");
    auto& rootSink = root.AddComponent<Sink>();
    root.AddComponent<Plain>();
    auto& child = engine::GameObject::Create("Child", &root.GetTransform());
    // The grandchild is active itself but sits under an inactive parent, so a walk over active
    // objects alone would miss it.
    child.SetActive(false);
    auto& grandChild = engine::GameObject::Create("GrandChild", &child.GetTransform());
    auto& deepSink = grandChild.AddComponent<Sink>();
    // A separate root in the same scene, to show that injection stays within the given hierarchy.
    auto& outside = engine::GameObject::Create("Outside").AddComponent<Sink>();

    auto container = Build([](di::ContainerBuilder& b) { b.Register<Engine>(Lifetime::Singleton); });
    container->InjectGameObject(root);

    EXPECT_EQ(rootSink.injections, 1);
    EXPECT_EQ(deepSink.injections, 1);
    // The component receives the same singleton that the container serves elsewhere.
    EXPECT_EQ(deepSink.engine, container->Resolve<Engine>());
    EXPECT_EQ(outside.injections, 0);
    container->Dispose();
    EXPECT_THROW(container->InjectGameObject(root), engine::ObjectDisposedException);
}

TEST_F(ContainerTest, ComponentRegistrationInjectsOnFirstResolveOnlyAndIsNotDisposed) {
    engine::SceneManager::Current().CreateScene("Level");
    // Disposable on purpose: only the rule about ownership keeps the container from calling
    // Dispose on it.
    struct DisposableSink : Sink, engine::IDisposable {
        void Dispose() override { ++disposals; }
        int disposals = 0;
    };
    auto& sink = engine::GameObject::Create("View").AddComponent<DisposableSink>();
    auto container = Build([&](di::ContainerBuilder& b) {
        b.Register<Engine>(Lifetime::Singleton);
        b.RegisterComponent(sink).As<Sink>();
    });
    EXPECT_EQ(sink.injections, 0);
    // The pointer leads to the component already in the scene, not to a copy.
    EXPECT_EQ(container->Resolve<Sink>().get(), &sink);
    container->Resolve<Sink>();
    EXPECT_EQ(sink.injections, 1);
    container->Dispose();
    // The component came from outside and belongs to its game object, so disposing the container
    // leaves it alone.
    EXPECT_EQ(sink.disposals, 0);
}

// A component made by the container on first resolve; it must be injected before its Awake.
struct Made : engine::Component, di::IInjectable {
    void Inject(di::IObjectResolver& resolver) override { engine = resolver.Resolve<Engine>(); }
    // Records whether the dependency was there at this moment; checking after the resolve could
    // not tell the order.
    void Awake() override { injectedBeforeAwake = engine != nullptr; }
    std::shared_ptr<Engine> engine;
    bool injectedBeforeAwake = false;
};

TEST_F(ContainerTest, NewObjectRegistrationInstantiatesOnResolveInjectsBeforeAwakeAndIsDestroyedOnDispose) {
    auto& scenes = engine::SceneManager::Current();
    auto& level = scenes.CreateScene("Level");
    int creations = 0;
    // Returns the component to serve. The child part shows that the whole new hierarchy is
    // injected and not just the returned component; the counter shows when the function runs.
    auto make = [&]() -> Made& {
        ++creations;
        auto& root = engine::GameObject::Create("Made");
        engine::GameObject::Create("Part", &root.GetTransform()).AddComponent<Sink>();
        return root.AddComponent<Made>();
    };
    di::ContainerBuilder builder;
    builder.RegisterInstance(journal);
    builder.Register<Engine>(Lifetime::Singleton);
    builder.RegisterComponentInNewObject<Made>(make, Lifetime::Singleton);
    // The second registration uses the same function but is bound to the base class, so each of
    // the two can be resolved without hiding the other.
    builder.RegisterComponentInNewObject<Made>(make, Lifetime::Singleton)
        .DontDestroyOnLoad()
        .As<engine::Component>();
    auto container = builder.Build();
    EXPECT_EQ(creations, 0);

    auto made = container->Resolve<Made>();
    EXPECT_EQ(creations, 1);
    EXPECT_TRUE(made->injectedBeforeAwake);
    EXPECT_EQ(made->GetGameObject().GetScene(), &level);
    EXPECT_EQ(
        made->GetGameObject().GetTransform().GetChild(0)->GetGameObject().GetComponent<Sink>()->injections,
        1);
    auto kept = container->Resolve<engine::Component>();
    EXPECT_TRUE(kept->GetGameObject().GetScene()->IsPersistent());

    // This reference tests false once its object has been destroyed, so it can be checked safely
    // after the disposal.
    engine::Ref<engine::GameObject> madeObject(made->GetGameObject());
    container->Dispose();
    // A frame has to pass because destruction is carried out during the frame and not at once by
    // Dispose.
    t.app.Step();
    EXPECT_FALSE(madeObject);
}

// Left unregistered in every test, so that asking for it always fails.
struct Missing {};

// Its dependency is not registered, so injecting it fails.
struct NeedsMissing : engine::Component, di::IInjectable {
    void Inject(di::IObjectResolver& resolver) override { dependency = resolver.Resolve<Missing>(); }
    // Any entry from here or from Start would mean that the object came to life without its
    // dependency.
    void Awake() override { journal->Write("NeedsMissing.Awake"); }
    void Start() override { journal->Write("NeedsMissing.Start"); }
    std::shared_ptr<Missing> dependency;
    // A plain pointer set by the test, as injection is the very thing that fails here.
    Journal* journal = nullptr;
};

TEST_F(ContainerTest, AFailedInjectionOfANewObjectLeavesNoHalfInjectedObjectBehind) {
    engine::SceneManager::Current().CreateScene("Level");
    // Objects kept across scene loads live in a different scene, so cleaning up after a failure
    // has to work in both places.
    for (const bool dontDestroyOnLoad : {false, true}) {
        SCOPED_TRACE(dontDestroyOnLoad ? "kept across scene loads" : "in the scene");
        journal->entries.clear();
        auto container = Build([&](di::ContainerBuilder& b) {
            auto registration = b.RegisterComponentInNewObject<NeedsMissing>(
                [&]() -> NeedsMissing& {
                    auto& root = engine::GameObject::Create("New");
                    // A child part lets the test notice a cleanup that removed the component but
                    // not the rest of the hierarchy.
                    engine::GameObject::Create("Part", &root.GetTransform()).AddComponent<Plain>();
                    auto& component = root.AddComponent<NeedsMissing>();
                    // Set before the function returns, so that an Awake or Start that wrongly ran
                    // could write to the journal.
                    component.journal = journal.get();
                    return component;
                },
                Lifetime::Singleton);
            if (dontDestroyOnLoad) registration.DontDestroyOnLoad();
        });
        // Each retry makes a new object; none of them may stay.
        EXPECT_THROW(container->Resolve<NeedsMissing>(), di::ResolveException);
        EXPECT_THROW(container->Resolve<NeedsMissing>(), di::ResolveException);
        // Gives the frame the chance to destroy what was marked for it, and also to call Start on
        // an object that was wrongly left behind.
        t.app.Step();
        EXPECT_TRUE(engine::FindObjectsOfType<NeedsMissing>(true).empty());
        EXPECT_TRUE(engine::FindObjectsOfType<Plain>(true).empty());
        EXPECT_TRUE(journal->entries.empty()) << "started without its dependency";
        container->Dispose();
    }
}

}  // namespace
