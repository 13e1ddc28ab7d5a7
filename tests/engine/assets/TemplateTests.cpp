/*
 * Builds object hierarchies from template files and from live objects, and checks that the result
 * is complete before any component starts. Loading a template validates the file and reports
 * errors with the path to the broken part. Instantiating then creates the objects, points
 * references at the new ones, and only afterwards runs the callbacks that fill the shared event
 * list. Copying a live object follows the same order, with references to things outside the copied
 * hierarchy left as they are. Most tests therefore compare object addresses, event order and the
 * number of root objects in the active scene.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "AssetTestTypes.h"
#include "engine/assets/Instantiate.h"

namespace assettest {
namespace {

using engine::Instantiate;

// A root whose Linker points at its child, the child's Marker and transform; the child sits
// one unit up; a second Marker on the root is disabled.
const char* kRig = R"({"root": {
  "name": "Rig", "id": 1, "position": [1, 2, 3], "layer": 5, "tag": "Player",
  "components": [
    {"type": "Linker", "id": 2, "fields": {
      "target": {"ref": 3}, "marker": {"ref": 4}, "transform": {"ref": 3},
      "markers": [{"ref": 4}, {"ref": 3}], "label": "Rig"}},
    {"type": "Marker", "id": 5, "enabled": false, "fields": {"value": 1}}],
  "children": [
    {"name": "Child", "id": 3, "position": [0, 1, 0],
     "components": [{"type": "Marker", "id": 4, "fields": {"value": 7}}]},
    {"name": "Off", "active": false, "components": [{"type": "Marker", "fields": {"value": 9}}]}]
}})";

// Supplies the rig file and an empty active scene, which is where instances without a parent end
// up.
class Templates : public ::testing::Test, protected AssetsFixture {
protected:
    void SetUp() override {
        files.Write("templates/Rig", kRig);
        scenes.CreateScene("Test");
    }
    // Compares per axis with a small tolerance, since world positions and rotated vectors pass
    // through float arithmetic and need not be exact.
    static void ExpectNear(const Vector3& a, const Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
};

TEST_F(Templates, RefsResolveToTheInstanceAndEverythingExistsBeforeTheFirstAwake) {
    GameObject& rig = Instantiate(*db.LoadTemplate("templates/Rig"));
    // The instance gets the template's name with a suffix, whereas the child below keeps its plain
    // name.
    EXPECT_EQ(rig.GetName(), "Rig(Clone)");
    EXPECT_EQ(rig.GetLayer(), 5);
    EXPECT_EQ(rig.GetTag(), "Player");
    auto* linker = rig.GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    Transform* child = rig.GetTransform().Find("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetGameObject().GetName(), "Child");
    // Compared by address: the reference has to lead to this instance's own child, not merely to
    // some object with an equal name.
    EXPECT_EQ(linker->target.Get(), &child->GetGameObject());
    // The file uses id 3 for both target and transform. The type of the field decides whether that
    // id yields the object or its Transform.
    EXPECT_EQ(linker->transform.Get(), child);
    ASSERT_TRUE(linker->marker);
    EXPECT_EQ(linker->marker->value, 7);
    ASSERT_EQ(linker->markers.size(), 2u);
    // An object id in a component-typed field names that object's first such component.
    EXPECT_EQ(linker->markers[1].Get(), linker->marker.Get());
    // The Linker awoke first, yet already saw the child's Marker with its value; the disabled
    // Marker awoke without OnEnable and the inactive child's Marker did not awake at all.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Rig.Awake(7)", "Marker1.Awake", "Marker7.Awake",
                                                  "Marker7.OnEnable"}));
}

TEST_F(Templates, PlacementFollowsTheParentOrTheGivenWorldPose) {
    auto source = db.LoadTemplate("templates/Rig");
    GameObject& holder = GameObject::Create("Holder");
    // An offset on one axis only, so that local and world placement give different x values below.
    holder.GetTransform().SetPosition({10, 0, 0});

    GameObject& local = Instantiate(*source, &holder.GetTransform());
    EXPECT_EQ(local.GetTransform().GetParent(), &holder.GetTransform());
    // Without a pose the file's position counts as local to the parent: x is 10 + 1 = 11, while y
    // and z stay 2 and 3.
    ExpectNear(local.GetTransform().GetPosition(), {11, 2, 3});

    // A quarter turn about the y axis, which carries the forward vector (0, 0, 1) to (1, 0, 0).
    const Quaternion yaw = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
    GameObject& placed = Instantiate(*source, Vector3(0, 0, 5), yaw, &holder.GetTransform());
    // A given pose is in world space even with a parent and replaces the position in the file.
    // Read as local it would give x = 10.
    ExpectNear(placed.GetTransform().GetPosition(), {0, 0, 5});
    ExpectNear(placed.GetTransform().GetRotation() * Vector3(0, 0, 1), {1, 0, 0});

    GameObject& root = Instantiate(*source);
    EXPECT_EQ(root.GetTransform().GetParent(), nullptr);
    // With no parent the instance becomes a root of the active scene.
    EXPECT_EQ(root.GetScene(), scenes.GetActiveScene());
}

TEST_F(Templates, TypedReferenceReturnsTheRootComponentOrThrowsLeavingNothing) {
    // The data asset names a template that is written just after it. That order is harmless
    // because nothing is loaded until both files exist.
    files.Write("data/Spawner", R"({"type": "TuningData", "fields": {"marker": "templates/Single"}})");
    files.Write(
        "templates/Single",
        R"({"root": {"name": "Single", "components": [{"type": "Marker", "fields": {"value": 3}}]}})");
    auto spawner = db.LoadDataAsset<TuningData>("data/Spawner");
    // The quaternion takes w first, so this is the identity rotation. The call returns the root's
    // Marker directly rather than its object.
    Marker& marker = Instantiate(spawner->marker, Vector3(0, 4, 0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(marker.value, 3);
    ExpectNear(marker.GetTransform().GetPosition(), {0, 4, 0});

    // A reference made in code can name a template whose root lacks the type.
    files.Write("templates/Bare", R"({"root": {"name": "Bare", "components": [{"type": "Empty"}]}})");
    TemplateRef<Marker> wrong{"templates/Bare", db.LoadTemplate("templates/Bare")};
    // Taken before the failing call. An equal count afterwards, with no events, shows that no
    // object was left behind and no callback ran.
    const size_t roots = scenes.GetActiveScene()->RootCount();
    Events().clear();
    EXPECT_NE(AssetError([&] { Instantiate(wrong); }).find("has no Marker component"), std::string::npos);
    EXPECT_EQ(scenes.GetActiveScene()->RootCount(), roots);
    EXPECT_TRUE(Events().empty());
    // A reference that names nothing is refused with its own message.
    EXPECT_NE(AssetError([&] { Instantiate(TemplateRef<Marker>{}); }).find("empty template reference"),
              std::string::npos);
}

TEST_F(Templates, ATypedInstanceThatDestroysItselfWhileStartingIsReportedNotDereferenced) {
    files.Write("templates/Gone",
                R"({"root": {"name": "Gone", "components": [{"type": "SelfDestroying"}]}})");
    TemplateRef<SelfDestroying> ref{"templates/Gone", db.LoadTemplate("templates/Gone")};
    // The typed call returns a reference, which would have no live component to refer to here, so
    // it has to throw.
    EXPECT_NE(AssetError([&] { Instantiate(ref); }).find("was destroyed while it started"),
              std::string::npos);
    // One more frame must run without trouble after the interrupted start.
    t.app.Step();
}

struct BrokenTemplate {
    const char* name;
    const char* file;
    // Part of the expected message, chosen to include the object path, the field or the id that
    // locates the mistake.
    const char* fragment;
};

TEST_F(Templates, BrokenObjectTreesAndReferencesAreReportedWithTheirPath) {
    // Nested objects are named by their path, as in 'R/C', and nested fields with a dot, as in
    // 'target.ref'. Each case has a single mistake, so the message can't come from another one.
    const std::vector<BrokenTemplate> cases = {
        {"dangling",
         R"({"root": {"name": "R", "components": [{"type": "Linker", "fields": {"marker": {"ref": 99}}}]}})",
         "object 'R' component Linker: field 'marker': dangling reference: no object or component has id 99"},
        {"component of another type",
         R"({"root": {"name": "R", "components": [{"type": "Linker", "id": 2, "fields": {"marker": {"ref": 2}}}]}})",
         "field 'marker': type mismatch: id 2 names Linker on 'R', which is not a Marker"},
        {"object without the component",
         R"({"root": {"name": "R", "id": 1, "components": [{"type": "Linker", "fields": {"marker": {"ref": 1}}}]}})",
         "field 'marker': id 1 names object 'R', which has no Marker component"},
        {"component where an object is wanted",
         R"({"root": {"name": "R", "components": [{"type": "Linker", "id": 2, "fields": {"target": {"ref": 2}}}]}})",
         "field 'target': type mismatch: id 2 names Linker on 'R', which is not a GameObject"},
        {"ref not an object",
         R"({"root": {"name": "R", "components": [{"type": "Linker", "fields": {"target": 5}}]}})",
         "field 'target': expected {\"ref\": id} or null"},
        {"ref id not an integer",
         R"({"root": {"name": "R", "components": [{"type": "Linker", "fields": {"target": {"ref": "a"}}}]}})",
         "field 'target.ref': expected an integer"},
        {"duplicate id", R"({"root": {"name": "R", "id": 3, "children": [{"name": "C", "id": 3}]}})",
         "object 'R/C': field 'id': id 3 is already used by object 'R'"},
        {"unknown component type", R"({"root": {"name": "R", "components": [{"type": "Nope"}]}})",
         "object 'R': unknown component type 'Nope' (not registered)"},
        {"unknown field of a component",
         R"({"root": {"name": "R", "children": [{"name": "C", "components": [{"type": "Marker", "fields": {"valeu": 1}}]}]}})",
         "object 'R/C' component Marker: field 'valeu': unknown field"},
        {"unknown object key", R"({"root": {"name": "R", "colour": 1}})",
         "object 'R': field 'colour': unknown key"},
        {"unknown component key",
         R"({"root": {"name": "R", "components": [{"type": "Marker", "enabld": true}]}})",
         "object 'R' component Marker: field 'enabld': unknown key"},
        {"layer out of range", R"({"root": {"name": "R", "layer": 40}})",
         "field 'layer': layer 40 is not in 0..31"},
        {"bad position", R"({"root": {"name": "R", "position": [0, 0]}})",
         "field 'position': expected an array of 3"},
        {"no name", R"({"root": {"id": 1}})", "every object needs a \"name\" string"},
        {"fields not an object",
         R"({"root": {"name": "R", "components": [{"type": "Marker", "fields": 1}]}})",
         "field 'fields': expected an object"},
        {"children not an array", R"({"root": {"name": "R", "children": {}}})",
         "field 'children': expected an array"},
        {"no root", R"({"objects": []})", "a template is an object {\"root\": OBJECT}"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A separate address for each case, from templates/Broken0 upwards, keeps the cases
        // independent of anything remembered for an earlier address.
        const std::string address = "templates/Broken" + std::to_string(index++);
        files.Write(address, c.file);
        const std::string message = AssetError([&] { db.LoadTemplate(address); });
        // Checked apart from the fragment, because every message must also name the file it came
        // from.
        EXPECT_NE(message.find(address + ".json: "), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
    }
}

TEST_F(Templates, ComponentsWithoutFieldsAndDeepHierarchiesWithinTheLimitBuild) {
    // The text is built from the inside out: L0 is the innermost object and carries the only
    // component.
    std::string deep = R"({"name": "L0", "components": [{"type": "Empty"}]})";
    // Fifty-nine wraps around L0 make 60 levels with L59 on top, which stays within the limit of
    // 64.
    for (int i = 1; i < 60; ++i)
        deep = R"({"name": "L)" + std::to_string(i) + R"(", "children": [)" + deep + "]}";
    files.Write("templates/Deep", R"({"root": )" + deep + "}");
    GameObject& top = Instantiate(*db.LoadTemplate("templates/Deep"));
    // Found only if the whole chain was built, since the component sits on the deepest object. It
    // also shows that a component entry without fields is accepted.
    EXPECT_NE(top.GetComponentInChildren<Empty>(), nullptr);

    std::string tooDeep = R"({"name": "X"})";
    // Seventy wraps around the innermost object make 71 levels, so loading has to refuse the file.
    for (int i = 0; i < 70; ++i) tooDeep = R"({"name": "X", "children": [)" + tooDeep + "]}";
    files.Write("templates/TooDeep", R"({"root": )" + tooDeep + "}");
    EXPECT_NE(AssetError([&] { db.LoadTemplate("templates/TooDeep"); }).find("objects nested deeper than 64"),
              std::string::npos);
}

// Reuses the template setup for its empty active scene. The copies here are made from objects
// built in code.
class Cloning : public Templates {};

TEST_F(Cloning, InternalRefsPointIntoTheCopyAndOutsideRefsStay) {
    GameObject& outsideObject = GameObject::Create("Outside");
    // Lies outside the hierarchy to be copied, so references to it must not be remapped.
    Marker& outside = outsideObject.AddComponent<Marker>();
    auto shared = std::make_shared<OtherData>();

    GameObject& rig = GameObject::Create("Rig");
    rig.GetTransform().SetPosition({5, 0, 0});
    GameObject& child = GameObject::Create("Child", &rig.GetTransform());
    child.GetTransform().SetLocalPosition({0, 2, 0});
    Marker& childMarker = child.AddComponent<Marker>();
    childMarker.value = 7;
    Linker& linker = rig.AddComponent<Linker>();
    linker.label = "Copy";
    linker.target = &child;
    linker.marker = &childMarker;
    linker.transform = &child.GetTransform();
    linker.outside = &outside;
    // Mixes an inner and an outer reference in one list, which shows that remapping is decided per
    // element and not per field.
    linker.markers = {&childMarker, &outside};
    linker.data.asset = shared;
    // Adding components to live objects has already produced events. Only those of the copy are
    // compared below.
    Events().clear();

    GameObject& copy = Instantiate(rig);
    EXPECT_EQ(copy.GetName(), "Rig(Clone)");
    auto* copied = copy.GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    Transform* copiedChild = copy.GetTransform().Find("Child");
    ASSERT_NE(copiedChild, nullptr);
    auto* copiedMarker = copiedChild->GetGameObject().GetComponent<Marker>();
    ASSERT_NE(copiedMarker, nullptr);
    EXPECT_EQ(copiedMarker->value, 7);
    EXPECT_EQ(copied->label, "Copy");
    // The target was the original child, so the copy has to point at its own child.
    EXPECT_EQ(copied->target.Get(), &copiedChild->GetGameObject());
    EXPECT_EQ(copied->transform.Get(), copiedChild);
    EXPECT_EQ(copied->marker.Get(), copiedMarker);
    // The copy shares this reference with the original, because the object it names was not
    // copied.
    EXPECT_EQ(copied->outside.Get(), &outside);
    ASSERT_EQ(copied->markers.size(), 2u);
    EXPECT_EQ(copied->markers[0].Get(), copiedMarker);
    EXPECT_EQ(copied->markers[1].Get(), &outside);
    // Assets are shared, not duplicated: both Linkers hold the same pointer.
    EXPECT_EQ(copied->data.asset, shared);
    // The root was copied at (5, 0, 0) and the child keeps its local (0, 2, 0), which adds up to
    // (5, 2, 0).
    ExpectNear(copiedChild->GetPosition(), {5, 2, 0});
    // Hierarchy order, every reference already remapped when the first Awake runs.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Copy.Awake(7)", "Marker7.Awake", "Marker7.OnEnable"}));

    // A child copied on its own lands where the original is seen, as a root.
    Marker& alone = Instantiate(childMarker);
    EXPECT_NE(&alone, &childMarker);
    EXPECT_EQ(alone.value, 7);
    // Copying through a component copies its object but does not attach the copy to the original's
    // parent.
    EXPECT_EQ(alone.GetTransform().GetParent(), nullptr);
    // The original's local position is (0, 2, 0). Carried over unchanged to a root, it would lose
    // the parent's 5 on x, so the world position is what is kept.
    ExpectNear(alone.GetTransform().GetPosition(), {5, 2, 0});
}

TEST_F(Cloning, AnUnregisteredComponentStopsTheCopyBeforeAnythingIsBuilt) {
    GameObject& original = GameObject::Create("Odd");
    original.AddComponent<Unregistered>();
    // The refusal must come before any object is created, so this count may not change.
    const size_t roots = scenes.GetActiveScene()->RootCount();
    EXPECT_NE(AssetError([&] { Instantiate(original); }).find("Unregistered is not registered"),
              std::string::npos);
    EXPECT_EQ(scenes.GetActiveScene()->RootCount(), roots);
}

TEST_F(Cloning, DumpShowsTheHierarchyFieldsAndOutsideReferences) {
    GameObject& outside = GameObject::Create("Elsewhere");
    GameObject& rig = GameObject::Create("Rig");
    Linker& linker = rig.AddComponent<Linker>();
    // Points outside the dumped hierarchy, so the dump can't express it as an id inside its own
    // tree.
    linker.target = &outside;
    GameObject& child = GameObject::Create("Child", &rig.GetTransform());
    child.AddComponent<Marker>().value = 4;
    child.AddComponent<Unregistered>();
    // Parsing the text back proves that the dump is valid JSON and lets the checks go by key
    // instead of by layout.
    const engine::Json dump = engine::Json::parse(engine::DumpObject(rig));
    EXPECT_EQ(dump["name"], "Rig");
    EXPECT_EQ(dump["components"][0]["type"], "Linker");
    // An outside reference is written as a description of what it names, under a key of its own.
    EXPECT_EQ(dump["components"][0]["fields"]["target"]["external"], "object 'Elsewhere'");
    EXPECT_EQ(dump["children"][0]["components"][0]["fields"]["value"], 4);
    // Unlike copying, dumping tolerates an unregistered component and still lists its type.
    EXPECT_EQ(dump["children"][0]["components"][1]["type"], "Unregistered");
}

}  // namespace
}  // namespace assettest
