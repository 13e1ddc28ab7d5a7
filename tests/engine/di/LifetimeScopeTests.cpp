/*
 * Checks how scope components build their containers, find a parent, and dispose of what they own
 * when they are closed, destroyed or unloaded with their scene. A scope builds when it awakes, so
 * the fixture creates objects inside a batch that delays Awake until the fields are set. The child
 * scopes resolve services from a parent named by type, supplied by an override, or given by the
 * scope that creates them from a template. Journals record disposals and ticks, and tests copy the
 * journal pointer first because the scope that made it may be destroyed. The template tests add a
 * temporary asset directory with small JSON files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Exceptions.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/LifetimeScope.h"
#include "engine/di/ResolveException.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

namespace di = engine::di;
using di::Lifetime;
using engine::GameObject;
using engine::SceneManager;

struct Journal {
    std::vector<std::string> entries;
};

// Shared by the root scope with everything below it.
struct RootService : engine::IDisposable {
    using Inject = di::Inject<Journal>;
    explicit RootService(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    void Dispose() override { journal->entries.push_back("RootService.Dispose"); }
    std::shared_ptr<Journal> journal;
};

class GameScope : public di::LifetimeScope {
public:
    // Made per scope and shared with the container, so a test that copies the pointer can still
    // read the entries after the scope is gone.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

protected:
    void Configure(di::ContainerBuilder& builder) override {
        builder.RegisterInstance(journal);
        builder.Register<RootService>(Lifetime::Singleton);
    }
};

// Declared ahead because the two types need each other: LevelPresenter names the scope in its
// Inject list, and LevelScope registers the presenter.
class LevelScope;

// A presenter takes its own scope, as scene presenters do.
struct LevelPresenter {
    using Inject = di::Inject<LevelScope, RootService>;
    LevelPresenter(std::shared_ptr<LevelScope> scope, std::shared_ptr<RootService> service)
        : scope(std::move(scope)), service(std::move(service)) {}
    std::shared_ptr<LevelScope> scope;
    std::shared_ptr<RootService> service;
};
struct LocalThing {};

// RootService is not registered here, so LevelPresenter resolves only under a parent that has it.
// Building creates neither registration, which is why this scope can also be built without a
// parent.
class LevelScope : public di::LifetimeScope {
protected:
    void Configure(di::ContainerBuilder& builder) override {
        builder.Register<LevelPresenter>(Lifetime::Singleton);
        builder.Register<LocalThing>(Lifetime::Singleton);
    }
};

class ScopeTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order: the app, then the scene manager it provides,
    // then the scene made with that manager.
    ScopeTest() : scenes(SceneManager::Current()), level(scenes.CreateScene("Level")) {}

    // Fields are set before Awake, as a scene file would set them.
    template <class S>
    S& AddScope(const std::string& objectName, const std::string& parent, engine::Scene* scene = nullptr) {
        // Awake waits until the batch closes on return, after parentScope is written. The returned
        // scope has therefore already tried to build, and is unbuilt if its parent was not found.
        // Inside a batch opened by the caller, Awake waits for that outer batch instead.
        SceneManager::Batch batch(scenes);
        auto& object = scenes.CreateGameObject(objectName, nullptr, scene);
        auto& scope = object.AddComponent<S>();
        scope.parentScope = parent;
        return scope;
    }

    GameScope& AddRoot() {
        auto& root = AddScope<GameScope>("Root", "");
        // In the persistent scene the root does not go away with the level.
        scenes.MoveToPersistentScene(root.GetGameObject());
        return root;
    }

    harness::TestApp t;
    SceneManager& scenes;
    engine::Scene& level;
};

TEST_F(ScopeTest, ChildBuildsUnderTheNamedParentAndServesItself) {
    auto& root = AddRoot();
    // The parent is named by its type, "GameScope", not by its object's name, "Root".
    auto& child = AddScope<LevelScope>("Scope", "GameScope");
    ASSERT_TRUE(root.IsBuilt());
    ASSERT_TRUE(child.IsBuilt());
    EXPECT_EQ(child.GetParentScope(), &root);
    EXPECT_EQ(root.GetParentScope(), nullptr);

    auto presenter = child.GetContainer()->Resolve<LevelPresenter>();
    EXPECT_EQ(presenter->scope.get(), &child);
    // Both containers must give the same RootService: the child passes the request up instead of
    // making its own.
    EXPECT_EQ(presenter->service, root.GetContainer()->Resolve<RootService>());
    // Asked for the base type, the child's container answers with the child itself; a request for
    // GameScope goes up to the parent.
    EXPECT_EQ(child.GetContainer()->Resolve<di::LifetimeScope>().get(), &child);
    EXPECT_EQ(child.GetContainer()->Resolve<GameScope>().get(), &root);
}

TEST_F(ScopeTest, AParentLaterInTheSceneIsBuiltFirst) {
    LevelScope* child = nullptr;
    GameScope* root = nullptr;
    {
        // Both awake when the batch closes, the child first.
        SceneManager::Batch batch(scenes);
        // The batch inside AddScope closes here without waking anything, because the outer one is
        // still open. The child then awakes first and needs a parent that has not built yet.
        child = &AddScope<LevelScope>("Scope", "GameScope");
        root = &AddScope<GameScope>("Root", "");
    }
    EXPECT_TRUE(child->IsBuilt());
    EXPECT_EQ(child->GetParentScope(), root);
}

TEST_F(ScopeTest, AMissingParentIsReportedAndTheScopeStaysUnbuilt) {
    auto& orphan = AddScope<LevelScope>("Scope", "NoSuchScope");
    // A missing parent is logged, not thrown, and leaves GetContainer() null, so IsBuilt() has to
    // be checked before the container is used.
    EXPECT_FALSE(orphan.IsBuilt());
    EXPECT_EQ(orphan.GetContainer(), nullptr);
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "parent scope 'NoSuchScope' was not found"));
}

TEST_F(ScopeTest, ManualBuildWhenNotAutoRunAndBuildingTwiceThrows) {
    LevelScope* scope = nullptr;
    {
        SceneManager::Batch batch(scenes);
        scope = &GameObject::Create("Scope").AddComponent<LevelScope>();
        // Cleared before the batch closes; once the object is awake the scope would already have
        // built itself.
        scope->autoRun = false;
    }
    EXPECT_FALSE(scope->IsBuilt());
    scope->Build();
    EXPECT_TRUE(scope->IsBuilt());
    // A second build is refused, so the existing container is never silently replaced.
    EXPECT_THROW(scope->Build(), engine::InvalidOperationException);
}

TEST_F(ScopeTest, ChildKeepsWorkingForItsOwnObjectsAfterTheParentScopeIsDestroyed) {
    auto& root = AddScope<GameScope>("Root", "");
    auto journal = root.journal;
    auto& child = AddScope<LevelScope>("Scope", "GameScope");
    auto container = child.GetContainer();
    // Resolving the presenter also creates RootService in the root's container. Without this the
    // root would have nothing to dispose and the journal would stay empty.
    auto presenter = container->Resolve<LevelPresenter>();

    // Destroy() only marks the object; the Step() below carries it out.
    engine::Object::Destroy(&root.GetGameObject());
    t.app.Step();
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"RootService.Dispose"}));

    EXPECT_EQ(child.GetParentScope(), nullptr);
    EXPECT_TRUE(child.IsBuilt());
    // The presenter is kept by the child's own container, and LocalThing can even be created now
    // for the first time. RootService belongs to the disposed parent container, so that request
    // throws.
    EXPECT_EQ(container->Resolve<LevelPresenter>(), presenter);
    EXPECT_NE(container->Resolve<LocalThing>(), nullptr);
    EXPECT_THROW(container->Resolve<RootService>(), engine::ObjectDisposedException);
}

TEST_F(ScopeTest, DisposeScopeDisposesAtOnceAndDestroysTheObjectAtTheEndOfTheFrame) {
    auto& root = AddRoot();
    auto journal = root.journal;
    auto container = root.GetContainer();
    // Singletons are created on first resolve, so this gives the container something to dispose.
    container->Resolve<RootService>();
    engine::Ref<GameObject> object(root.GetGameObject());

    root.DisposeScope();
    // Checked before any Step(): the container is disposed within the call, while the object lives
    // on until the frame ends.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"RootService.Dispose"}));
    EXPECT_TRUE(container->IsDisposed());
    EXPECT_TRUE(object);
    t.app.Step();
    EXPECT_FALSE(object);
    // Destroying the object afterwards must not dispose the service a second time.
    EXPECT_EQ(journal->entries.size(), 1u);
}

TEST_F(ScopeTest, UnloadingTheScopesSceneDisposesItsContainer) {
    auto& scope = AddScope<GameScope>("Scope", "");
    auto journal = scope.journal;
    auto container = scope.GetContainer();
    container->Resolve<RootService>();
    // Unloading takes effect at once; no frame is stepped before the checks.
    scenes.UnloadScene(level);
    EXPECT_TRUE(container->IsDisposed());
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"RootService.Dispose"}));
}

TEST_F(ScopeTest, AnEnqueuedParentOverridesTheNamedOne) {
    auto& root = AddRoot();
    auto& other = AddScope<GameScope>("Other", "");
    LevelScope* child = nullptr;
    {
        // The override lasts as long as this guard. AddScope closes its batch before the block
        // ends, so the child awakes and looks for its parent while the override holds.
        auto parent = di::LifetimeScope::EnqueueParent(other);
        child = &AddScope<LevelScope>("Scope", "GameScope");
    }
    EXPECT_EQ(child->GetParentScope(), &other);
    // Outside the override the named lookup applies again.
    auto& later = AddScope<LevelScope>("Later", "");
    // An empty name means no parent, even though two other scopes exist; an override that outlived
    // its block would give &other here.
    EXPECT_EQ(later.GetParentScope(), nullptr);
    (void)root;
}

struct View : engine::Component {
    int id = 0;
};

class ViewScope : public di::LifetimeScope {
protected:
    void Configure(di::ContainerBuilder& builder) override { builder.RegisterComponentInHierarchy<View>(); }
};

TEST_F(ScopeTest, ComponentInHierarchyComesFromTheScopesOwnSceneInactiveIncluded) {
    auto& other = scenes.CreateScene("Other");
    // A decoy: with id 1 in another scene and id 2 on an inactive child in the level, only a
    // search limited to the scope's scene and including inactive objects gives 2.
    scenes.CreateGameObject("Elsewhere", nullptr, &other).AddComponent<View>().id = 1;
    auto& holder = scenes.CreateGameObject("Holder", nullptr, &level);
    auto& hidden = scenes.CreateGameObject("Hidden", &holder.GetTransform());
    hidden.SetActive(false);
    hidden.AddComponent<View>().id = 2;

    auto& scope = AddScope<ViewScope>("Scope", "", &level);
    EXPECT_EQ(scope.GetContainer()->Resolve<View>()->id, 2);

    auto& empty = scenes.CreateScene("Empty");
    // The scope builds although its scene holds no View; the search runs, and fails, on Resolve().
    auto& lonely = AddScope<ViewScope>("Lonely", "", &empty);
    try {
        lonely.GetContainer()->Resolve<View>();
        ADD_FAILURE() << "no exception";
    } catch (const di::ResolveException& e) {
        EXPECT_STREQ(e.what(), "No component View found in the scene 'Empty'");
    }
}

struct Ticker : di::ITickable {
    using Inject = di::Inject<Journal>;
    explicit Ticker(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    void Tick() override { journal->entries.push_back("Tick"); }
    std::shared_ptr<Journal> journal;
};

class TickingScope : public GameScope {
protected:
    void Configure(di::ContainerBuilder& builder) override {
        // The base registrations have to stay, since Ticker is injected with the journal
        // registered there.
        GameScope::Configure(builder);
        builder.RegisterEntryPoint<Ticker>();
    }
};

TEST_F(ScopeTest, DestroyingAScopeStopsItsEntryPoints) {
    auto& scope = AddScope<TickingScope>("Scope", "");
    auto journal = scope.journal;
    t.app.StepFrames(2);
    EXPECT_EQ(journal->entries.size(), 2u);
    engine::Object::Destroy(&scope.GetGameObject());
    t.app.StepFrames(2);
    // Two frames give two ticks. The frame that carries out the destruction still ticks once, and
    // the one after it does not: 2 + 1 + 0 = 3.
    EXPECT_EQ(journal->entries, (std::vector<std::string>{"Tick", "Tick", "Tick"}));
}

// ----- templates -----

struct LoaderPresenter {
    using Inject = di::Inject<RootService>;
    explicit LoaderPresenter(std::shared_ptr<RootService> service) : service(std::move(service)) {}
    std::shared_ptr<RootService> service;
};

class LoaderScope : public di::LifetimeScope {
public:
    ENGINE_FIELDS_DERIVED(LoaderScope, di::LifetimeScope)

protected:
    void Configure(di::ContainerBuilder& builder) override {
        builder.Register<LoaderPresenter>(Lifetime::Scoped);
    }
};

// Registers nothing; it serves to show which parent a scope deeper in a template receives.
class NestedScope : public di::LifetimeScope {
public:
    ENGINE_FIELDS_DERIVED(NestedScope, di::LifetimeScope)
};

// The engine constructs components itself, so the service arrives through Inject() rather than a
// constructor, and is null until then.
struct RunnerView : engine::Component, di::IInjectable {
    ENGINE_FIELDS(RunnerView)
    void Inject(di::IObjectResolver& resolver) override { service = resolver.Resolve<RootService>(); }
    std::shared_ptr<RootService> service;
};

class RunnerScope : public GameScope {
public:
    // Configure() reads these three when the scope builds, so they must be set before Awake. The
    // test leaves empty unset on purpose, to get the error for an empty reference.
    engine::TemplateRef<RunnerView> kept;
    engine::TemplateRef<RunnerView> empty;
    std::shared_ptr<const engine::Template> local;

protected:
    void Configure(di::ContainerBuilder& builder) override {
        GameScope::Configure(builder);
        // The three registrations create the same component type but are resolved under different
        // types: kept as RunnerView, local as engine::Component and empty as IInjectable. That
        // lets a test pick one by the type it asks for.
        builder.RegisterComponentInNewTemplate(kept, Lifetime::Singleton).DontDestroyOnLoad();
        builder.RegisterComponentInNewTemplate<RunnerView>(local, Lifetime::Transient)
            .As<engine::Component>();
        builder.RegisterComponentInNewTemplate(empty, Lifetime::Singleton).As<di::IInjectable>();
    }
};

class TemplateTest : public ScopeTest {
protected:
    TemplateTest() {
        // The directory carries the test's name, so tests do not share files, and the destructor
        // removes it.
        root =
            std::filesystem::temp_directory_path() /
            ("di_templates_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Has to exist before the writes below, because an ofstream does not create missing
        // directories and would fail without an exception.
        std::filesystem::create_directories(root / "templates");
        Write("Loader", R"({"root": {"name": "Loader", "components": [{"type": "LoaderScope"}],
                          "children": [{"name": "Nested", "components": [{"type": "NestedScope"}]}]}})");
        Write("Runner", R"({"root": {"name": "Runner", "components": [{"type": "RunnerView"}]}})");
        Write("Plain", R"({"root": {"name": "Plain"}})");
        // The JSON refers to components by type name, so the types are registered before a test
        // loads a template.
        auto& types = engine::TypeRegistry::Current();
        types.RegisterComponent<LoaderScope>();
        types.RegisterComponent<NestedScope>();
        types.RegisterComponent<RunnerView>();
        // Addresses are relative to this directory and leave out the extension: "templates/Loader"
        // is the file templates/Loader.json.
        engine::AssetDatabase::Current().SetRoot(root);
    }
    // Runs before the base fixture is torn down, so the files go while the app still exists.
    ~TemplateTest() override { std::filesystem::remove_all(root); }

    void Write(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is loaded.
        std::ofstream(root / "templates" / (name + ".json")) << json;
    }
    template <class T>
    engine::TemplateRef<T> Ref(const std::string& address) {
        // Pairs the address with the loaded template. Within this fixture the short name Ref means
        // this helper, so the engine's object handle has to be written engine::Ref.
        return engine::TemplateRef<T>{address, engine::AssetDatabase::Current().LoadTemplate(address)};
    }

    std::filesystem::path root;
};

TEST_F(TemplateTest, ChildFromTemplateIsBuiltUnderTheCreatingScope) {
    auto& game = AddRoot();
    auto& other = AddScope<GameScope>("Other", "");
    // Its own parentScope names another scope; the creating scope wins.
    auto& loader = game.CreateChildFromTemplate(Ref<LoaderScope>("templates/Loader"));
    ASSERT_TRUE(loader.IsBuilt());
    // Two GameScope objects exist, so the type name alone could not tell them apart; the parent
    // comes from the scope the call was made on.
    EXPECT_EQ(loader.GetParentScope(), &game);
    EXPECT_EQ(loader.GetContainer()->Resolve<LoaderPresenter>()->service,
              game.GetContainer()->Resolve<RootService>());
    auto* nested = loader.GetComponentInChildren<NestedScope>();
    ASSERT_NE(nested, nullptr);
    // The parent given by the call holds for the whole instance: the nested scope gets game as
    // well, not the loader above it in the hierarchy.
    EXPECT_EQ(nested->GetParentScope(), &game);

    auto& untyped =
        other.CreateChildFromTemplate(engine::AssetDatabase::Current().LoadTemplate("templates/Loader"));
    EXPECT_EQ(untyped.GetParentScope(), &other);
}

TEST_F(TemplateTest, ChildFromTemplateMisuse) {
    auto& game = AddRoot();
    // Counted beforehand to show that the failed call leaves no stray instance of the template in
    // the scene.
    const size_t roots = level.RootCount();
    EXPECT_THROW(
        game.CreateChildFromTemplate(engine::AssetDatabase::Current().LoadTemplate("templates/Plain")),
        engine::ArgumentException);
    EXPECT_EQ(level.RootCount(), roots);

    LevelScope* unbuilt = nullptr;
    {
        SceneManager::Batch batch(scenes);
        unbuilt = &GameObject::Create("Unbuilt").AddComponent<LevelScope>();
        unbuilt->autoRun = false;
    }
    // A scope that has not built has no container to act as parent. This is reported as a wrong
    // state, unlike the wrong argument above.
    EXPECT_THROW(unbuilt->CreateChildFromTemplate(Ref<LoaderScope>("templates/Loader")),
                 engine::InvalidOperationException);
}

TEST_F(TemplateTest, TemplateInstancesAreMadeOnResolveInjectedAndKeptWhenAsked) {
    RunnerScope* scope = nullptr;
    {
        SceneManager::Batch batch(scenes);
        scope = &scenes.CreateGameObject("Scope", nullptr, &level).AddComponent<RunnerScope>();
        scope->kept = Ref<RunnerView>("templates/Runner");
        scope->local = engine::AssetDatabase::Current().LoadTemplate("templates/Runner");
    }
    auto container = scope->GetContainer();
    // Only the scope's own object is there: registering a template creates no instance until
    // something resolves it.
    EXPECT_EQ(level.RootCount(), 1u);

    auto kept = container->Resolve<RunnerView>();
    EXPECT_EQ(kept->GetName(), "Runner(Clone)");
    EXPECT_EQ(kept->service, container->Resolve<RootService>());
    EXPECT_TRUE(kept->GetGameObject().GetScene()->IsPersistent());
    EXPECT_EQ(container->Resolve<RunnerView>(), kept);

    auto local = container->Resolve<engine::Component>();
    // Transient, so this call makes a second clone, whereas RunnerView above gave the same
    // instance twice.
    EXPECT_NE(local, container->Resolve<engine::Component>());
    EXPECT_EQ(local->GetGameObject().GetScene(), &level);

    try {
        // The empty reference did not stop the scope from building; the error appears when the
        // registration is resolved.
        container->Resolve<di::IInjectable>();
        ADD_FAILURE() << "no exception";
    } catch (const di::ResolveException& e) {
        EXPECT_NE(std::string(e.what()).find("template reference '' of RunnerView is empty"),
                  std::string::npos)
            << e.what();
    }

    // These handles show whether the engine object still exists. The shared pointers kept and
    // local are still held here, and holding one does not keep its component from being destroyed.
    engine::Ref<RunnerView> keptRef(kept.get());
    engine::Ref<engine::Component> localRef(local.get());
    scope->DisposeScope();
    t.app.Step();
    EXPECT_FALSE(localRef);
    // Kept across the scene's unload, and so beyond the scope disposed with it.
    scenes.UnloadScene(level);
    t.app.Step();
    EXPECT_TRUE(keptRef);
}

}  // namespace
