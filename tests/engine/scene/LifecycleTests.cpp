/*
 * Pins down the order in which component callbacks run and the moment at which destroyed objects
 * become unreachable. Probe components append "id.Callback" entries through g_log to a vector
 * owned by the fixture, and tests compare that vector after creating, toggling, stepping or
 * destroying objects. Many clear it between phases, so a comparison covers only what the latest
 * calls caused. The fixture makes the frame time equal to the fixed step, which keeps the expected
 * lists exact, and creates a scene to hold the objects.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Engine code constructs the probes inside AddComponent, so the log reaches them through this
// global. It is null outside a fixture's lifetime, and a Probe callback run then would dereference
// null.
std::vector<std::string>* g_log = nullptr;

// Writes each entry at the moment its callback runs, so the order of the log is the order of the
// calls.
struct Probe : engine::Component {
    std::string id = "p";
    void Awake() override { g_log->push_back(id + ".Awake"); }
    void OnEnable() override { g_log->push_back(id + ".OnEnable"); }
    void Start() override { g_log->push_back(id + ".Start"); }
    void FixedUpdate() override { g_log->push_back(id + ".FixedUpdate"); }
    void Update() override { g_log->push_back(id + ".Update"); }
    void LateUpdate() override { g_log->push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log->push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log->push_back(id + ".OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    Lifecycle() {
        g_log = &log;
        engine::ApplicationSettings s;
        // One frame covers exactly one fixed step, so each Step logs a single FixedUpdate. A frame
        // of 0.04 would have room for two and break the exact lists below.
        s.frameTime = 0.02f;
        s.fixedDeltaTime = 0.02f;
        t = std::make_unique<harness::TestApp>(s);
        engine::SceneManager::Current().CreateScene("Test");
    }
    // The app has to go before g_log is cleared, so that any probe callback run during its
    // teardown still finds the log.
    ~Lifecycle() override {
        t.reset();
        g_log = nullptr;
    }
    // The id is assigned only after AddComponent returns. On an active object Awake and OnEnable
    // are therefore logged as "p"; on an inactive one they run later and carry the given id.
    Probe& Add(GameObject& go, const std::string& id) {
        auto& p = go.AddComponent<Probe>();
        p.id = id;
        return p;
    }
    // Declared before t, so it is destroyed after it and outlives the app.
    std::vector<std::string> log;
    std::unique_ptr<harness::TestApp> t;
};

TEST_F(Lifecycle, AwakeAndEnableAtOnceStartBeforeTheFirstUpdate) {
    auto& go = GameObject::Create("A");
    auto& probe = go.AddComponent<Probe>();
    // The id is set after AddComponent, so Awake and OnEnable already ran as "p".
    probe.id = "a";
    EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    log.clear();
    // Start waits for the first frame and runs ahead of FixedUpdate as well as Update. The second
    // Step shows that it is not repeated.
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    log.clear();
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsAwakeWhenFirstActivated) {
    auto& parent = GameObject::Create("Parent");
    // The child's own flag stays on, but an inactive parent is enough to hold back every callback,
    // even across a whole frame.
    parent.SetActive(false);
    auto& child = GameObject::Create("Child", &parent.GetTransform());
    Add(child, "c");
    EXPECT_TRUE(log.empty());
    t->app.Step();
    EXPECT_TRUE(log.empty());
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    log.clear();
    // Awake belongs to the first activation only; switching off and on again repeats just
    // OnDisable and OnEnable.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButNeitherEnablesNorStartsUntilEnabled) {
    auto& go = GameObject::Create("A");
    // The object must be inactive while the probe is added and disabled. On an active one,
    // OnEnable would already have run inside AddComponent.
    go.SetActive(false);
    auto& probe = Add(go, "a");
    probe.SetEnabled(false);
    go.SetActive(true);
    // Awake depends on the object being active, not on the component's enabled flag.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake"}));
    log.clear();
    t->app.Step();
    EXPECT_TRUE(log.empty());
    probe.SetEnabled(true);
    t->app.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                                             "a.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoNullAfterwards) {
    auto& go = GameObject::Create("A");
    auto& probe = Add(go, "a");
    Ref<GameObject> goRef(&go);
    Ref<Probe> probeRef(&probe);
    t->app.Step();
    log.clear();

    bool aliveInOnDestroy = false;
    // Records whether the ref to its own object still reads as alive during OnDestroy. The answer
    // leaves through a pointer to a local, because the watcher is destroyed together with the
    // object.
    struct Watcher : engine::Component {
        Ref<GameObject> watched;
        bool* seenAlive = nullptr;
        void OnDestroy() override { *seenAlive = static_cast<bool>(watched); }
    };
    auto& watcher = go.AddComponent<Watcher>();
    watcher.watched = goRef;
    watcher.seenAlive = &aliveInOnDestroy;

    engine::Object::Destroy(&go);
    EXPECT_TRUE(goRef);  // still alive until the frame ends
    EXPECT_TRUE(go.IsDestroyPending());
    t->app.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(goRef == nullptr);
    EXPECT_TRUE(aliveInOnDestroy);
    // The frame still updated it before the destroy ran.
    EXPECT_EQ(log, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                                             "a.OnDestroy"}));
    // Access through a dead Ref throws before any member is reached, so this line does not read
    // freed memory.
    EXPECT_THROW((void)probeRef->id, engine::NullReferenceException);
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledSeconds) {
    auto& go = GameObject::Create("A");
    Ref<GameObject> ref(&go);
    engine::Object::Destroy(&go, 0.1f);
    // Four frames give 0.08 s, short of 0.1, and two more give 0.12, past it. Five would land on
    // 0.1 itself, where float rounding could decide either way.
    t->app.StepFrames(4);  // 0.08 s
    EXPECT_TRUE(ref);
    t->app.StepFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndTheirComponents) {
    auto& parent = GameObject::Create("Parent");
    auto& child = GameObject::Create("Child", &parent.GetTransform());
    Add(parent, "parent");
    Add(child, "child");
    Ref<GameObject> childRef(&child);
    log.clear();
    engine::Object::Destroy(&parent);
    t->app.Step();
    EXPECT_FALSE(childRef);
    // Takes only the last four entries, leaving out the updates of the frame that ran first. The
    // log must hold at least four, or the iterator would point before its start.
    const std::vector<std::string> tail(log.end() - 4, log.end());
    // Both disables come before either destroy, with the parent first in each pass, so no
    // OnDestroy runs while part of the tree is still enabled.
    EXPECT_EQ(tail, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy",
                                              "child.OnDestroy"}));
}

TEST_F(Lifecycle, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    GameObject::Create("T").AddComponent<Thrower>();
    Add(GameObject::Create("A"), "a");
    t->app.Step();
    // The message joins the component type, the callback name and the exception text.
    EXPECT_TRUE(t->log->Contains(engine::LogLevel::Error, "Thrower.Update failed: boom"));
    EXPECT_NE(std::find(log.begin(), log.end(), "a.Update"), log.end());
}

TEST_F(Lifecycle, BatchDefersAwakeUntilEveryObjectExists) {
    struct Linker : engine::Component {
        Ref<GameObject> other;
        bool sawOther = false;
        void Awake() override { sawOther = static_cast<bool>(other); }
    };
    Linker* linker = nullptr;
    {
        // While the batch lives, AddComponent leaves Awake pending; leaving the scope runs it.
        // That gap lets other be filled in after the Linker exists. Without it, Awake would run
        // inside AddComponent and see a null ref.
        engine::SceneManager::Batch batch(engine::SceneManager::Current());
        auto& a = GameObject::Create("A");
        linker = &a.AddComponent<Linker>();
        auto& b = GameObject::Create("B");
        linker->other = Ref<GameObject>(&b);
        EXPECT_FALSE(linker->IsAwoken());
    }
    EXPECT_TRUE(linker->sawOther);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : engine::Component {
        bool done = false;
        void Update() override {
            // Without this guard every frame would add another Probe, including the second Step.
            if (done) return;
            done = true;
            auto& p = GetGameObject().AddComponent<Probe>();
            p.id = "late";
        }
    };
    auto& go = GameObject::Create("S");
    go.AddComponent<Spawner>();
    t->app.Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "late.Update"), 0);
    log.clear();
    t->app.Step();
    // The first entry of the next frame is Start. The Spawner logs nothing, and the probe's Awake
    // was already logged as "p" inside AddComponent.
    EXPECT_EQ(log.front(), "late.Start");
}

TEST_F(Lifecycle, UnloadingASceneDestroysItsObjectsButNotPersistentOnes) {
    auto& sm = engine::SceneManager::Current();
    auto& kept = GameObject::Create("Kept");
    // Moves the object out of the active scene into the persistent one, which is how it escapes
    // the unload below.
    engine::Object::DontDestroyOnLoad(&kept);
    auto& gone = GameObject::Create("Gone");
    Ref<GameObject> keptRef(&kept), goneRef(&gone);
    // Unloading acts at once: goneRef is null with no Step in between, unlike after
    // Object::Destroy.
    sm.UnloadScene(*sm.GetActiveScene());
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(kept.GetScene(), &sm.GetPersistentScene());
    EXPECT_EQ(engine::FindObjectOfType<engine::Transform>(), &kept.GetTransform());
}

}  // namespace
