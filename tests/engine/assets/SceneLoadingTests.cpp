/*
 * Drives asynchronous scene loading one app frame at a time and checks what is visible between
 * frames. A load first parses and checks its file over several frames, then an activation, started
 * by the caller or by the load itself, swaps the scenes. The fixture begins with an old scene
 * shown and holds a reference to a marker in it, so a dead reference means the swap has happened.
 * Handles, the failure signal, the log and the shared event list are compared after each stage.
 * The tests step the app by hand, so their frame counts depend on the simulated load and
 * activation lengths.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AssetTestTypes.h"
#include "engine/assets/SceneLoading.h"

namespace assettest {
namespace {

using engine::AsyncOperationStatus;
using engine::SceneLoadHandle;

// Each test starts with scenes/Old shown and scenes/New written but not loaded. Replacing the old
// scene is then the observable effect of an activation.
class SceneLoading : public ::testing::Test, protected AssetsFixture {
protected:
    void SetUp() override {
        // The marker's value is 1 here and 2 in the new scene, so an event names the scene it came
        // from.
        files.Write("scenes/Old", R"({"name": "Old", "objects": [
            {"name": "OldThing", "components": [{"type": "Marker", "fields": {"value": 1}}]}]})");
        // References across root objects of one scene.
        files.Write("scenes/New", R"({"name": "Fresh", "objects": [
            {"name": "A", "components": [{"type": "Linker", "fields": {"marker": {"ref": 20}, "label": "A"}}]},
            {"name": "B", "id": 10, "components": [{"type": "Marker", "id": 20, "fields": {"value": 2}}]}]})");
        old = &db.LoadSceneNow("scenes/Old");
        oldMarker = FindMarker(*old);
        // Loading the old scene has already run its components' callbacks. Without this, their
        // events would precede the ones the tests compare exactly.
        Events().clear();
    }
    static Marker* FindMarker(const engine::Scene& scene) { return engine::FindObjectInScene<Marker>(scene); }

    engine::Scene* old = nullptr;
    // Turns false once the marker is destroyed, which the tests read as the old scene being gone.
    Ref<Marker> oldMarker;
};

TEST_F(SceneLoading, LoadsOverFramesAndReplacesTheSceneOnlyWhenActivated) {
    ASSERT_TRUE(oldMarker);
    GameObject& kept = GameObject::Create("Kept");
    // Exempts the object from the swap, so it has to survive although the scene that was active at
    // its creation is replaced.
    engine::Object::DontDestroyOnLoad(&kept);

    SceneLoadHandle handle = db.LoadSceneAsync("scenes/New");
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.PercentComplete(), 0.0f);
    // The fixture's unchanged setting spreads a load over three frames. The values are written as
    // divisions because the comparison below is exact.
    const std::vector<float> fractions = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (float expected : fractions) {
        t.app.Step();
        EXPECT_EQ(handle.PercentComplete(), expected);
    }
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(handle.Error(), "");

    // Loaded but not shown: the old scene runs on for as long as nobody activates.
    t.app.StepFrames(5);
    EXPECT_TRUE(oldMarker);
    // Success of the handle only means that the file is ready. The active scene changes through a
    // separate activation.
    EXPECT_EQ(scenes.GetActiveScene(), old);
    EXPECT_TRUE(Events().empty());

    engine::SceneInstance instance = handle.Result();
    engine::AsyncOperation activation = instance.ActivateAsync();
    // Requesting the activation does no work yet. It takes two frames by default, so progress goes
    // 0, 0.5, 1, one change per step.
    EXPECT_EQ(activation.Progress(), 0.0f);
    t.app.Step();
    EXPECT_EQ(activation.Progress(), 0.5f);
    EXPECT_FALSE(activation.IsDone());
    EXPECT_TRUE(oldMarker);
    // The instance hands out no scene while the activation is under way, so a caller can't reach a
    // half-built one.
    EXPECT_EQ(instance.GetScene(), nullptr);
    t.app.Step();
    EXPECT_TRUE(activation.IsDone());
    EXPECT_EQ(activation.Progress(), 1.0f);

    EXPECT_FALSE(oldMarker);
    EXPECT_FALSE(old->IsLoaded());
    engine::Scene* fresh = instance.GetScene();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(scenes.GetActiveScene(), fresh);
    EXPECT_EQ(fresh->GetName(), "Fresh");
    EXPECT_EQ(fresh->GetAddress(), "scenes/New");
    // The surviving object does not keep its old scene in the list of loaded ones.
    EXPECT_EQ(scenes.GetLoadedScenes(), std::vector<engine::Scene*>{fresh});
    EXPECT_FALSE(kept.IsDestroyed());
    // A's Linker awakes first and already reads value 2 from the Marker on B, although B comes
    // later in the file. References are therefore resolved for all roots before the first Awake.
    EXPECT_EQ(Events(), (std::vector<std::string>{"A.Awake(2)", "Marker2.Awake", "Marker2.OnEnable"}));
    // Asking again after the scene is shown gives a finished operation and does not activate a
    // second time.
    EXPECT_EQ(instance.ActivateAsync().Progress(), 1.0f);
}

TEST_F(SceneLoading, ActivateOnLoadStartsTheActivationByItself) {
    // Two load frames give 0.5 and 1. With one activation frame the swap falls on the third step,
    // so the old marker is still alive after the second.
    db.SetSimulatedLoadFrames(2);
    db.SetSimulatedActivationFrames(1);
    SceneLoadHandle handle = db.LoadSceneAsync("scenes/New", true);
    t.app.Step();
    EXPECT_EQ(handle.PercentComplete(), 0.5f);
    t.app.Step();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_TRUE(oldMarker);
    t.app.Step();
    EXPECT_FALSE(oldMarker);
    ASSERT_NE(handle.Result().GetScene(), nullptr);
    EXPECT_EQ(scenes.GetActiveScene()->GetName(), "Fresh");
}

struct FailingScene {
    const char* name;
    const char* address;
    const char* file;  // null: not written
    // Text that must occur both in the handle's error and in an error log entry.
    const char* fragment;
};

TEST_F(SceneLoading, AFailedLoadReportsWhyAndLeavesTheCurrentSceneAlone) {
    const std::vector<FailingScene> cases = {
        {"missing", "scenes/Missing", nullptr, "scenes/Missing.json: no asset at this address"},
        {"broken JSON", "scenes/Broken", R"({"objects": [)", "scenes/Broken.json: bad JSON"},
        {"unknown type", "scenes/Unknown",
         R"({"objects": [{"name": "X", "components": [{"type": "Ghost"}]}]})",
         "unknown component type 'Ghost'"},
        {"dangling ref", "scenes/Dangling",
         R"({"objects": [{"name": "X", "components": [{"type": "Linker", "fields": {"target": {"ref": 5}}}]}]})",
         "object 'X' component Linker: field 'target': dangling reference"},
        {"objects not a list", "scenes/Shape", R"({"objects": {}})", "\"objects\" must be an array"},
        {"bad address", "../scenes/Old", nullptr, "bad asset address"},
    };
    std::vector<std::pair<std::string, std::string>> raised;
    // Collects each raise, so the comparison below catches a missing raise as well as a repeated
    // one.
    const engine::Subscription failures = db.OnSceneLoadFailed.Connect(
        [&](const std::string& address, const std::string& error) { raised.emplace_back(address, error); });
    for (const auto& c : cases) {
        if (c.file) files.Write(c.address, c.file);
        // Cleared for every case, or a fragment logged by an earlier case could satisfy the check
        // for this one.
        t.log->Clear();
        raised.clear();
        // Activation on load is requested on purpose: a failed load must not go on to replace the
        // scene.
        SceneLoadHandle handle = db.LoadSceneAsync(c.address, true);
        // Three load frames and two activation frames make five, so six leave time for a wrongly
        // started activation to show itself.
        t.app.StepFrames(6);
        EXPECT_EQ(raised, (std::vector<std::pair<std::string, std::string>>{{c.address, handle.Error()}}))
            << c.name << ": raised once, with the address and the reason";
        EXPECT_TRUE(handle.IsDone()) << c.name;
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << c.name;
        EXPECT_NE(handle.Error().find(c.fragment), std::string::npos) << c.name << ": " << handle.Error();
        EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, c.fragment)) << c.name;
        EXPECT_FALSE(handle.Result().IsValid()) << c.name;
        EXPECT_TRUE(oldMarker) << c.name;
        EXPECT_EQ(scenes.GetActiveScene(), old) << c.name;
        EXPECT_TRUE(Events().empty()) << c.name;
        handle.Release();
    }
    files.Write("scenes/Broken", R"({"objects": [)");
    // The immediate load has no handle to carry the error, so it throws. The old scene must
    // survive this path too.
    EXPECT_NE(AssetError([&] { db.LoadSceneNow("scenes/Broken"); }).find("bad JSON"), std::string::npos);
    EXPECT_TRUE(oldMarker);
}

TEST_F(SceneLoading, ReleaseInvalidatesEveryCopyOnceAndStopsThePendingWork) {
    SceneLoadHandle handle = db.LoadSceneAsync("scenes/New", true);
    SceneLoadHandle copy = handle;
    // One of three load frames has run, so the release hits work that is still pending.
    t.app.Step();
    db.Release(handle);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.Status(), AsyncOperationStatus::None);
    t.log->Clear();
    // Releasing again, through the same handle or a copy, is a silent no-op.
    db.Release(handle);
    copy.Release();
    EXPECT_TRUE(t.log->Entries().empty());
    // Twice the five frames that loading and activating would need.
    t.app.StepFrames(10);
    EXPECT_TRUE(oldMarker);
    EXPECT_TRUE(Events().empty());
    EXPECT_THROW(engine::SceneInstance().ActivateAsync(), engine::InvalidOperationException);

    // Released after activation, the shown scene stays.
    SceneLoadHandle done = db.LoadSceneAsync("scenes/New", true);
    t.app.StepFrames(5);
    engine::Scene* shown = done.Result().GetScene();
    ASSERT_NE(shown, nullptr);
    done.Release();
    EXPECT_TRUE(shown->IsLoaded());
    EXPECT_EQ(scenes.GetActiveScene(), shown);
}

// Points at a handle local to the test, so it is set only while the frames run and reset to null
// before that handle dies.
SceneLoadHandle* g_releasedOnDestroy = nullptr;

// Something in the scene being replaced gives up the load when it goes (a presenter destroyed
// with its scene that owned the handle).
struct ReleasesLoadOnDestroy : engine::Component {
    void OnDestroy() override {
        if (g_releasedOnDestroy) g_releasedOnDestroy->Release();
    }
};

TEST_F(SceneLoading, AHandleReleasedDuringItsActivationStaysReleased) {
    db.SetSimulatedLoadFrames(1);
    db.SetSimulatedActivationFrames(1);
    // The owner must be in the old scene, because its OnDestroy has to run in the middle of the
    // swap.
    scenes.CreateGameObject("Owner", nullptr, old).AddComponent<ReleasesLoadOnDestroy>();
    SceneLoadHandle handle = db.LoadSceneAsync("scenes/New", true);
    const SceneLoadHandle copy = handle;
    g_releasedOnDestroy = &handle;
    // One load frame and one activation frame are enough. The other two would expose a late write
    // that brings the released handle back.
    t.app.StepFrames(4);
    g_releasedOnDestroy = nullptr;
    EXPECT_FALSE(oldMarker) << "the activation ran";
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(copy.IsValid()) << "released through one copy, every copy is invalid";
    EXPECT_EQ(copy.Status(), AsyncOperationStatus::None);
    EXPECT_FALSE(copy.Result().IsValid());
}

// Does not derive from std::exception, so a handler for that type would let it through.
struct NotAStdException {};

// Built without trouble while the load checks the scene; armed, building it live throws
// something the scene code does not expect.
struct RefusesToBeBuilt : engine::Component {
    // Static because the scene code constructs the component itself and a test has no instance to
    // configure.
    static inline bool armed = false;
    RefusesToBeBuilt() {
        if (armed) throw NotAStdException{};
    }
    ENGINE_FIELDS(RefusesToBeBuilt)
};

TEST_F(SceneLoading, AnActivationThatThrowsAnythingElseFailsTheLoad) {
    engine::TypeRegistry::Current().RegisterComponent<RefusesToBeBuilt>();
    files.Write("scenes/Refusing", R"({"name": "Refusing", "objects": [
        {"name": "X", "components": [{"type": "RefusesToBeBuilt"}]}]})");
    SceneLoadHandle handle = db.LoadSceneAsync("scenes/Refusing");
    t.app.StepFrames(3);
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    // Resets the flag however the test is left, as it would otherwise still be set for later tests
    // in the process.
    struct Disarm {
        ~Disarm() { RefusesToBeBuilt::armed = false; }
    } disarm;
    RefusesToBeBuilt::armed = true;
    int failuresRaised = 0;
    const engine::Subscription failures =
        db.OnSceneLoadFailed.Connect([&](const std::string&, const std::string&) { ++failuresRaised; });
    const engine::AsyncOperation activation = handle.Result().ActivateAsync();
    t.log->Clear();
    // Left half activated, the next frames would activate it again without its parsed scene.
    EXPECT_NO_THROW(t.app.StepFrames(6));
    EXPECT_EQ(failuresRaised, 1);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_TRUE(handle.IsDone());
    // The load had succeeded, so a failed activation turns the same handle from Succeeded to
    // Failed and its result invalid.
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.Error(), "");
    EXPECT_TRUE(t.log->Contains(engine::LogLevel::Error, "Activating scene 'scenes/Refusing' failed"));
    // The operation does not report completion here. The failure is read from the handle.
    EXPECT_FALSE(activation.IsDone());
    EXPECT_FALSE(handle.Result().IsValid());
}

TEST_F(SceneLoading, ActivatingBeforeTheLoadEndsIsRefused) {
    SceneLoadHandle handle = db.LoadSceneAsync("scenes/New");
    // No frame has run, so the result is an empty instance, and activating that throws.
    EXPECT_FALSE(handle.Result().IsValid());
    EXPECT_THROW(handle.Result().ActivateAsync(), engine::InvalidOperationException);
}

}  // namespace
}  // namespace assettest
