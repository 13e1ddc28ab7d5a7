/*
 * Checks templates placed as instances inside scenes and other templates: what an instance may
 * override, which ids its file can see, in what order objects are set and awoken, and how broken
 * instances are reported. The tests write templates and a scene, load or instantiate them, then
 * walk the resulting objects. Linker and Marker components do the observing: a Linker holds
 * references whose targets can be compared, and both log their awakening to the list returned by
 * Events(). The ids in the templates and scenes clash on purpose, so that a reference resolved in
 * the wrong file lands on the wrong object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetTestTypes.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneLoadOperation.h"
#include "engine/scene/Scene.h"

namespace assettest {
namespace {

// Its ids 1..4 are reused by the scenes below for their own objects.
const char* kRig = R"({"root": {
  "name": "Rig", "id": 1, "layer": 5, "tag": "Player",
  "components": [{"type": "Linker", "id": 2, "fields": {"target": {"ref": 3}, "marker": {"ref": 4}, "label": "Rig"}}],
  "children": [{"name": "Child", "id": 3, "position": [0, 1, 0],
                "components": [{"type": "Marker", "id": 4, "fields": {"value": 7}}]}]}})";

// Provides the two templates used throughout. Rig has its Marker on a child, while Post has it on
// the root, which matters because a typed reference to an instance looks at its root only.
class Instances : public ::testing::Test, protected AssetsFixture {
protected:
    void SetUp() override {
        files.Write("templates/Rig", kRig);
        // A template whose root has a Marker, for references to an instance's root.
        files.Write("templates/Post", R"({"root": {"name": "Post", "components": [
            {"type": "Marker", "fields": {"value": 3}}], "children": [{"name": "Top"}]}})");
    }

    // Takes the objects as JSON text separated by commas, without the enclosing brackets. The same
    // scene file is overwritten each time, and the scene is already active, with its objects
    // awake, when this returns.
    engine::Scene& Load(const std::string& objects) {
        files.Write("scenes/Level", R"({"name": "Level", "objects": [)" + objects + "]}");
        return db.LoadSceneNow("scenes/Level");
    }
    // EXPECT_LT records a failure but does not stop, so at() is needed to throw where an index
    // would read past the end. The result refers to the object itself and not to the local list,
    // which is gone after the return.
    static GameObject& Root(const engine::Scene& scene, size_t index) {
        const auto roots = scene.GetRootGameObjects();
        EXPECT_LT(index, roots.size());
        return *roots.at(index);
    }
};

TEST_F(Instances, KeysOverrideTheTemplateRootAndTheRestComesFromTheTemplate) {
    engine::Scene& scene = Load(R"(
        {"template": "templates/Rig"},
        {"template": "templates/Rig", "name": "Second", "active": false, "layer": 2, "tag": "Other",
         "position": [4, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]})");
    ASSERT_EQ(scene.RootCount(), 2u);
    GameObject& plain = Root(scene, 0);
    EXPECT_EQ(plain.GetName(), "Rig");
    EXPECT_EQ(plain.GetLayer(), 5);
    EXPECT_EQ(plain.GetTag(), "Player");
    EXPECT_TRUE(plain.ActiveSelf());
    // The first instance sets nothing but its template, so each value checked here, and the child,
    // must come from the Rig file.
    ASSERT_NE(plain.GetTransform().Find("Child"), nullptr);

    GameObject& second = Root(scene, 1);
    EXPECT_EQ(second.GetName(), "Second");
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_EQ(second.GetLayer(), 2);
    EXPECT_EQ(second.GetTag(), "Other");
    // Scaled by two and turned a quarter about Y, the child one unit up sits two up.
    const Vector3 child = second.GetTransform().Find("Child")->GetPosition();
    // The child stands at (0, 1, 0) in the rig. Scaling makes that (0, 2, 0), the turn about Y
    // leaves it there, and the instance's position moves it to (4, 2, 0).
    EXPECT_NEAR(child.x, 4.0f, 1e-4f);
    EXPECT_NEAR(child.y, 2.0f, 1e-4f);
    // The child lies on the axis of the turn and so cannot show it. Forward (0, 0, 1) can: a
    // quarter turn about Y takes it to (1, 0, 0).
    EXPECT_NEAR((second.GetTransform().GetRotation() * Vector3(0, 0, 1)).x, 1.0f, 1e-4f);
    // Only the active instance awoke.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Rig.Awake(7)", "Marker7.Awake", "Marker7.OnEnable"}));
}

TEST_F(Instances, ReferencesInsideEachInstanceStayInItAndFileIdsAreTheFilesOwn) {
    engine::Scene& scene = Load(R"(
        {"name": "Own", "id": 3, "components": [{"type": "Marker", "id": 4, "fields": {"value": 100}}]},
        {"template": "templates/Rig", "name": "A"},
        {"template": "templates/Rig", "name": "B"},
        {"name": "Watcher", "components": [{"type": "Linker", "fields": {"target": {"ref": 3}, "marker": {"ref": 4},
          "label": "Watcher"}}]})");
    ASSERT_EQ(scene.RootCount(), 4u);
    GameObject& own = Root(scene, 0);
    // Roots keep the order of the file: Own is 0, the two rigs are 1 and 2, Watcher is 3.
    for (size_t i : {1u, 2u}) {
        GameObject& rig = Root(scene, i);
        auto* linker = rig.GetComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        Transform* child = rig.GetTransform().Find("Child");
        ASSERT_NE(child, nullptr);
        // Inside the rig, ref 3 means its own Child. It must lead neither to the scene's object
        // with id 3 nor to the Child of the other instance.
        EXPECT_EQ(linker->target.Get(), &child->GetGameObject()) << rig.GetName();
        EXPECT_EQ(linker->marker.Get(), child->GetGameObject().GetComponent<Marker>()) << rig.GetName();
    }
    auto* watcher = Root(scene, 3).GetComponent<Linker>();
    ASSERT_NE(watcher, nullptr);
    // The same numbers 3 and 4, written in the scene, mean the scene's own objects. The value 100
    // tells its Marker from those of the rigs, which hold 7.
    EXPECT_EQ(watcher->target.Get(), &own);
    ASSERT_TRUE(watcher->marker);
    EXPECT_EQ(watcher->marker->value, 100);
}

TEST_F(Instances, AnInstanceIdNamesItsRootForTheFileAndEverythingIsSetBeforeTheFirstAwake) {
    // The watcher comes first in the file, so it awakes first, yet sees the instance's Marker set.
    engine::Scene& scene = Load(R"(
        {"name": "Watcher", "components": [{"type": "Linker", "fields": {"target": {"ref": 50}, "marker": {"ref": 50},
          "transform": {"ref": 50}, "label": "Watcher"}}]},
        {"name": "Holder", "children": [{"template": "templates/Post", "id": 50, "position": [0, 2, 0]}]})");
    ASSERT_EQ(scene.RootCount(), 2u);
    Transform* post = Root(scene, 1).GetTransform().Find("Post");
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->Find("Top"), nullptr);
    auto* watcher = Root(scene, 0).GetComponent<Linker>();
    ASSERT_NE(watcher, nullptr);
    // One id serves three kinds of field. Ref 50 gives the instance's root object, its Transform
    // or its Marker, depending on the type of the field that holds it.
    EXPECT_EQ(watcher->target.Get(), &post->GetGameObject());
    EXPECT_EQ(watcher->transform.Get(), post);
    EXPECT_EQ(watcher->marker.Get(), post->GetGameObject().GetComponent<Marker>());
    // The 3 in the first entry is the Marker's value as Watcher saw it when it awoke. If objects
    // were filled in and awoken one by one, the Post would not yet exist at that point.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Watcher.Awake(3)", "Marker3.Awake", "Marker3.OnEnable"}));
}

TEST_F(Instances, TemplatesInstanceTemplatesAndARootInstanceKeepsTheRootsComponents) {
    files.Write("templates/Pair", R"({"root": {"name": "Pair", "children": [
        {"template": "templates/Rig", "name": "Left", "id": 1},
        {"template": "templates/Rig", "name": "Right", "position": [1, 0, 0]},
        {"name": "Pointer", "components": [{"type": "Linker", "fields": {"target": {"ref": 1}, "label": "Pointer"}}]}]}})");
    // Here the root is itself an instance. It lists no components of its own, so its Marker can
    // only come from Post.
    files.Write("templates/Renamed",
                R"({"root": {"template": "templates/Post", "name": "Renamed", "layer": 4}})");

    GameObject& pair = engine::Instantiate(*db.LoadTemplate("templates/Pair"));
    // Instantiate adds "(Clone)" to the name of the root only. Left and Right are found below
    // under their plain names.
    EXPECT_EQ(pair.GetName(), "Pair(Clone)");
    Transform* left = pair.GetTransform().Find("Left");
    Transform* right = pair.GetTransform().Find("Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(right->Find("Child"), nullptr);
    EXPECT_EQ(right->GetGameObject().GetComponent<Linker>()->target.Get(),
              &right->Find("Child")->GetGameObject());
    auto* pointer = pair.GetTransform().Find("Pointer")->GetGameObject().GetComponent<Linker>();
    // Left has id 1 in this file, and the root inside Rig has id 1 as well. The Pointer's ref 1
    // belongs to this file and so gives Left.
    EXPECT_EQ(pointer->target.Get(), &left->GetGameObject());

    // A typed reference checks the root's components, which a root instance takes from its template.
    files.Write("data/Spawner", R"({"type": "TuningData", "fields": {"marker": "templates/Renamed"}})");
    // Refers to a field inside the asset held by the database, so the cache must not be cleared
    // before the last use of ref.
    const TemplateRef<Marker>& ref = db.LoadDataAsset<TuningData>("data/Spawner")->marker;
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref.asset->GetName(), "Renamed");
    // Given a typed reference, Instantiate returns the component on the new root and not the
    // object. Its value of 3 comes from Post, the name and the layer of 4 from Renamed.
    Marker& marker = engine::Instantiate(ref);
    EXPECT_EQ(marker.value, 3);
    EXPECT_EQ(marker.GetGameObject().GetName(), "Renamed(Clone)");
    EXPECT_EQ(marker.GetGameObject().GetLayer(), 4);
}

TEST_F(Instances, AParsedSceneBuildsTheTemplatesItWasCheckedWith) {
    files.Write("scenes/Level", R"({"objects": [{"template": "templates/Post"}]})");
    // Parsing reads and checks the scene along with its templates but builds nothing yet. That is
    // left to ActivateScene.
    const auto parsed = db.ParseScene("scenes/Level");
    // Changed on disk and forgotten by the cache between the load and the activation.
    files.Write("templates/Post", R"({"root": {"name": "Post", "components": [{"type": "Nope"}]}})");
    db.ClearCache();
    // Reading Post again would now fail on the unknown type "Nope". The build succeeds because the
    // parsed scene still has the template it was checked with.
    engine::Scene& scene = db.ActivateScene(*parsed);
    ASSERT_EQ(scene.RootCount(), 1u);
    ASSERT_NE(Root(scene, 0).GetComponent<Marker>(), nullptr);
    EXPECT_EQ(Root(scene, 0).GetComponent<Marker>()->value, 3);
}

// One row of the table of faults. The text in objects is placed between the brackets of the
// scene's object list, so it may hold more than one object. The fragment has to occur in one of
// the problems reported.
struct BrokenInstance {
    const char* name;
    const char* objects;
    const char* fragment;
};

TEST_F(Instances, BrokenInstancesAreReportedNamingTheFileAndObjectAndNothingIsBuilt) {
    files.Write("templates/Loop",
                R"({"root": {"name": "Loop", "children": [{"template": "templates/Loop"}]}})");
    files.Write("templates/PingA",
                R"({"root": {"name": "A", "children": [{"template": "templates/PingB"}]}})");
    // A cycle through two files, which comparing a template only with its own direct children
    // would miss.
    files.Write("templates/PingB",
                R"({"root": {"name": "B", "children": [{"template": "templates/PingA"}]}})");
    files.Write("templates/Dangling", R"({"root": {"name": "D", "components": [
        {"type": "Linker", "fields": {"marker": {"ref": 9}}}]}})");
    // Sixty levels, and so the 65 allowed with five levels above it, one too many with six.
    const auto nest = [](std::string inner, int levels) {
        // Wraps inner in one parent per level, so L0 is the innermost parent and the highest
        // number the outermost.
        for (int i = 0; i < levels; ++i)
            inner = R"({"name": "L)" + std::to_string(i) + R"(", "children": [)" + inner + "]}";
        return inner;
    };
    files.Write("templates/Deep", R"({"root": )" + nest(R"({"name": "Leaf"})", 59) + "}");
    files.Write("scenes/Fits", R"({"objects": [)" + nest(R"({"template": "templates/Deep"})", 5) + "]}");
    // The template adds its levels to those above it: 5 parents and 60 levels make 65. Counting
    // the root as depth 0, the leaf is at depth 64, which is the limit.
    EXPECT_TRUE(db.Validate("scenes/Fits").empty());
    // Kept in a variable because its row stores only a pointer to the text, which has to stay
    // valid until the loop has ended.
    const std::string deepInstance = nest(R"({"template": "templates/Deep"})", 6);

    // For a broken template the message runs from the outside in: the object in the scene, then
    // the template's file, then the object and field at fault there. In the last two rows, id 3
    // exists only inside Rig and is hidden from the scene, and id 60 gives Rig's root, while the
    // Marker sits on its child.
    const std::vector<BrokenInstance> cases = {
        {"missing template", R"({"name": "Gone", "template": "templates/Nope"})",
         "scenes/Level.json: object 'Gone': template 'templates/Nope' does not load: templates/Nope.json: no "
         "asset"},
        {"template not a string", R"({"name": "X", "template": 5})",
         "object 'X': \"template\" must be a template address string, got an integer"},
        {"not a template address", R"({"name": "X", "template": "data/Tuning"})",
         "object 'X': \"template\": 'data/Tuning' is not a template address"},
        {"address leaving the folder", R"({"name": "X", "template": "templates/../x"})",
         "object 'X': \"template\": bad asset address"},
        {"components on an instance", R"({"name": "X", "template": "templates/Post", "components": []})",
         "object 'X': an instance of a template cannot have \"components\""},
        {"children on an instance", R"({"name": "X", "template": "templates/Post", "children": []})",
         "an instance of a template cannot have \"children\""},
        {"unknown key", R"({"name": "X", "template": "templates/Post", "colour": 1})",
         "object 'X': field 'colour': unknown key"},
        {"bad override", R"({"name": "X", "template": "templates/Post", "layer": 40})",
         "object 'X': field 'layer': layer 40 is not in 0..31"},
        {"instance id already used",
         R"({"name": "A", "id": 7}, {"name": "X", "template": "templates/Post", "id": 7})",
         "object 'X': field 'id': id 7 is already used by object 'A'"},
        {"template that instances itself", R"({"name": "X", "template": "templates/Loop"})",
         "template 'templates/Loop' instances itself (templates/Loop -> templates/Loop)"},
        {"templates that instance each other", R"({"template": "templates/PingA"})",
         "instances itself (templates/PingB -> templates/PingA -> templates/PingB)"},
        {"broken template", R"({"name": "X", "template": "templates/Dangling"})",
         "object 'X': template 'templates/Dangling' does not load: templates/Dangling.json: object 'D' "
         "component "
         "Linker: field 'marker': dangling reference"},
        {"nested too deep", deepInstance.c_str(), "objects nested deeper than 64 levels"},
        {"an id inside the instance is not the file's",
         R"({"template": "templates/Rig"}, {"name": "W", "components": [{"type": "Linker", "fields": {"target": {"ref": 3}}}]})",
         "object 'W' component Linker: field 'target': dangling reference: no object or component has id 3"},
        {"a component deeper than the instance's root",
         R"({"template": "templates/Rig", "id": 60},
            {"name": "W", "components": [{"type": "Linker", "fields": {"marker": {"ref": 60}}}]})",
         "field 'marker': id 60 names object 'Rig', which has no Marker component"},
    };
    // A scene loaded beforehand makes a failed load visible: after each row it must still be the
    // active one.
    files.Write("scenes/Current", R"({"objects": [{"name": "Kept"}]})");
    db.LoadSceneNow("scenes/Current");
    for (const auto& c : cases) {
        files.Write("scenes/Level", std::string(R"({"objects": [)") + c.objects + "]}");
        const std::vector<std::string> problems = db.Validate("scenes/Level");
        // Has to stop the test when the list is empty, since front() is called on it below.
        ASSERT_FALSE(problems.empty()) << c.name;
        bool found = false;
        for (const auto& p : problems) found = found || p.find(c.fragment) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << problems.front();
        // Validation only reports. The load of the same file must refuse it too, and must do so
        // before it touches the scene in place.
        EXPECT_NE(AssetError([&] { db.LoadSceneNow("scenes/Level"); }), "") << c.name;
        ASSERT_NE(scenes.GetActiveScene(), nullptr);
        EXPECT_EQ(scenes.GetActiveScene()->GetName(), "Current") << c.name;
    }
    // Kept has no components, so an entry here could only come from an object built out of one of
    // the broken scenes.
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace assettest
