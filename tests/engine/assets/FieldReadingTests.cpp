/*
 * Checks how data asset files become typed fields, and how the database caches, shares and refuses
 * what it reads. Two tables drive the bulk of it: one pairs JSON with a check on the loaded
 * object, the other pairs a broken file with a piece of the expected message. Each row goes to an
 * address of its own, so the cache cannot answer one row with the result of another. Later tests
 * reuse an address on purpose, to show what a failed load leaves behind. The registry tests at the
 * end work on the current application's registry without any files.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "AssetTestTypes.h"
#include "engine/math/Math.h"

namespace assettest {
namespace {

// Wraps a complete JSON object, braces included, as the "fields" of a TuningData file. Passing
// "{}" gives a valid file that sets nothing, and broken text passes through unchanged.
std::string DataFile(const std::string& fields) {
    return R"({"type": "TuningData", "fields": )" + fields + "}";
}

// Compares rotations, not components. q and -q are the same rotation, hence the absolute value of
// the dot product. For unit quaternions that value is the cosine of half the angle between them,
// so 0.99999 lets about half a degree pass.
bool Near(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

// One row of the table of good input: fields is the JSON object given to DataFile, and check looks
// at the asset loaded from it. The name serves only to identify the row in a failure.
struct FieldCase {
    const char* name;
    const char* fields;
    std::function<bool(const TuningData&)> check;
};

// Writes the files that the reference rows point at. They have to exist before a row is loaded,
// because a reference is resolved while the file that holds it is being read.
class FieldReading : public ::testing::Test, protected AssetsFixture {
protected:
    void SetUp() override {
        files.Write("data/Other", R"({"type": "OtherData", "fields": {"value": 42}})");
        files.Write("scenes/Level", R"({"name": "Level"})");
        // The two templates differ in whether their root carries a Marker. A typed reference
        // accepts the first and refuses the second, though both are valid templates.
        files.Write("templates/WithMarker", R"({"root": {"name": "M", "components": [{"type": "Marker"}]}})");
        files.Write("templates/NoMarker", R"({"root": {"name": "N", "components": [{"type": "Empty"}]}})");
    }
};

TEST_F(FieldReading, EveryFieldKindReadsFromItsJsonForm) {
    // The file gives the angles as x, y, z, here 30, 45, 60. A product of quaternions applies its
    // rightmost factor first, so this one turns by 60 about Z, then 30 about X, then 45 about Y.
    // Another order of factors gives another rotation.
    const Quaternion expectedEuler = glm::angleAxis(glm::radians(45.0f), Vector3(0, 1, 0)) *
                                     glm::angleAxis(glm::radians(30.0f), Vector3(1, 0, 0)) *
                                     glm::angleAxis(glm::radians(60.0f), Vector3(0, 0, 1));
    // Several numbers sit on a limit. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
    // the row fails if integers pass through one. -2147483648 and 4294967295 are the last values
    // that fit int32 and uint32. A quaternion's form is told by its length: three numbers are
    // Euler degrees, four are x, y, z, w, where 0.7071068 is the sine and cosine of 45 degrees and
    // so means a turn of 90.
    const std::vector<FieldCase> cases = {
        {"bool", R"({"flag": true})", [](auto& d) { return d.flag; }},
        {"int32", R"({"count": -2147483648})", [](auto& d) { return d.count == INT32_MIN; }},
        {"int32 written as 3.0", R"({"count": 3.0})", [](auto& d) { return d.count == 3; }},
        {"int64", R"({"big": 9007199254740993})", [](auto& d) { return d.big == 9007199254740993LL; }},
        {"uint32", R"({"small": 4294967295})", [](auto& d) { return d.small == 4294967295u; }},
        {"float", R"({"speed": 0.25})", [](auto& d) { return d.speed == 0.25f; }},
        {"double", R"({"precise": 0.1})", [](auto& d) { return d.precise == 0.1; }},
        {"integer into float", R"({"speed": 2})", [](auto& d) { return d.speed == 2.0f; }},
        {"string", R"({"label": "héllo"})", [](auto& d) { return d.label == "héllo"; }},
        {"enum keeps its integer", R"({"mood": 7})", [](auto& d) { return d.mood == Mood::Angry; }},
        {"enum value not named", R"({"mood": 3})", [](auto& d) { return static_cast<int>(d.mood) == 3; }},
        {"vector2", R"({"v2": [1, 2.5]})", [](auto& d) { return d.v2 == Vector2(1, 2.5f); }},
        {"vector3", R"({"v3": [1, 2, 3]})", [](auto& d) { return d.v3 == Vector3(1, 2, 3); }},
        {"vector4", R"({"v4": [1, 2, 3, 4]})", [](auto& d) { return d.v4 == Vector4(1, 2, 3, 4); }},
        {"integer vector", R"({"cell": [-1, 0, 5]})",
         [](auto& d) { return d.cell == engine::Vector3Int(-1, 0, 5); }},
        {"quaternion from Euler degrees, Z then X then Y", R"({"q": [30, 45, 60]})",
         [&](auto& d) { return Near(d.q, expectedEuler); }},
        {"quaternion x,y,z,w", R"({"q": [0, 0.7071068, 0, 0.7071068]})",
         [](auto& d) { return Near(d.q, glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0))); }},
        {"colour rgb keeps alpha 1", R"({"tint": [0.5, 0.25, 0]})",
         [](auto& d) {
             // Only three numbers are given, so the fourth has to come out as 1 and not as 0.
             return d.tint == Color{0.5f, 0.25f, 0.0f, 1.0f};
         }},
        {"colour rgba", R"({"tint": [0, 0, 0, 0.5]})",
         [](auto& d) {
             return d.tint == Color{0, 0, 0, 0.5f};
         }},
        {"list of ints", R"({"numbers": [3, 1, 2]})",
         [](auto& d) {
             return d.numbers == std::vector<int32_t>{3, 1, 2};
         }},
        {"list of bools", R"({"switches": [true, false]})",
         [](auto& d) {
             // std::vector<bool> packs its elements and hands out proxies, not bool references, so
             // a reader that fills list elements through a reference would not work for it. That
             // is why it has a row besides the list of ints.
             return d.switches == std::vector<bool>{true, false};
         }},
        {"empty list", R"({"words": []})", [](auto& d) { return d.words.empty(); }},
        {"nested record keeps unset defaults", R"({"range": {"min": -1}})",
         [](auto& d) { return d.range.min == -1.0f && d.range.max == 1.0f; }},
        {"list of records", R"({"ranges": [{"max": 5}, {}]})",
         [](auto& d) { return d.ranges.size() == 2 && d.ranges[0].max == 5.0f && d.ranges[1].min == 0.0f; }},
        {"recursive record", R"({"tree": {"children": [{"children": [{}]}]}})",
         [](auto& d) { return d.tree.children.size() == 1 && d.tree.children[0].children.size() == 1; }},
        {"data asset reference", R"({"other": "data/Other"})",
         [](auto& d) { return d.other.address == "data/Other" && d.other.asset && d.other->value == 42; }},
        {"null data asset reference", R"({"other": null})", [](auto& d) { return !d.other.IsValid(); }},
        {"scene reference", R"({"scene": "scenes/Level"})",
         [](auto& d) { return d.scene.IsValid() && d.scene.address == "scenes/Level"; }},
        {"template reference", R"({"marker": "templates/WithMarker"})",
         [](auto& d) { return d.marker.asset && d.marker.asset->GetName() == "M"; }},
        {"null object reference in a data asset", R"({"owner": null})", [](auto& d) { return !d.owner; }},
        {"missing fields keep their defaults", R"({})",
         [](auto& d) { return d.count == 5 && d.speed == 1.5f && d.label == "none"; }},
    };
    int index = 0;
    for (const auto& c : cases) {
        const std::string address = "data/Case" + std::to_string(index++);
        files.Write(address, DataFile(c.fields));
        // Caught per row, so that a load that throws is reported under its name and the remaining
        // rows still run.
        try {
            auto data = db.LoadDataAsset<TuningData>(address);
            EXPECT_TRUE(c.check(*data)) << c.name;
            EXPECT_EQ(data->GetAddress(), address);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

// One row of the table of bad input. Here file is the whole text, not just the fields, since some
// rows break the JSON itself or the keys around "fields". It is a std::string because many rows
// are put together at run time.
struct BadCase {
    const char* name;
    std::string file;
    const char* fragment;
};

TEST_F(FieldReading, BadInputFailsWithAMessageNamingTheFileTheTypeAndTheField) {
    std::string hugeArray = "[";
    // The loop includes its upper bound and so writes MaxArrayLength + 1 elements, one more than
    // allowed: 100001 for the limit of 100000 named in the message.
    for (size_t i = 0; i <= engine::assets::MaxArrayLength; ++i) hugeArray += i ? ",0" : "0";
    hugeArray += "]";
    std::string deepRecord;
    // Each level opens an object and an array, so 70 records with a leaf inside, plus the two
    // objects around them, come to 143 JSON levels. That is over the limit of 64 for records but
    // under the 256 for JSON, so it is the record limit that answers.
    for (int i = 0; i < 70; ++i) deepRecord += R"({"children": [)";
    deepRecord += "{}";
    for (int i = 0; i < 70; ++i) deepRecord += "]}";
    // 300 plain arrays exceed the 256 levels allowed for JSON, whatever field they might belong
    // to.
    const std::string deepJson = std::string(300, '[') + std::string(300, ']');

    // The fragments pin the path of the fault as well as its kind: "v3[1]" for a vector element,
    // "ranges[0].min" for a field inside a list of records. The value 1e300 is valid JSON and fits
    // a double, but is far beyond the largest float of about 3.4e38.
    const std::vector<BadCase> cases = {
        {"string for an int", DataFile(R"({"count": "x"})"),
         "TuningData: field 'count': expected an integer, got a string"},
        {"fraction for an int", DataFile(R"({"count": 1.5})"), "field 'count': expected an integer, got 1.5"},
        {"int32 overflow", DataFile(R"({"count": 3000000000})"),
         "field 'count': value 3000000000 is out of range"},
        {"negative unsigned", DataFile(R"({"small": -1})"), "field 'small': value -1 is out of range"},
        {"byte overflow", DataFile(R"({"tiny": 256})"), "field 'tiny': value 256 is out of range (0 to 255)"},
        {"float overflow", DataFile(R"({"speed": 1e300})"), "field 'speed': value 1e+300 is out of range"},
        {"bool as int", DataFile(R"({"flag": 1})"), "field 'flag': expected a boolean, got an integer"},
        {"enum by name", DataFile(R"({"mood": "Angry"})"), "field 'mood': expected an integer, got a string"},
        {"short vector", DataFile(R"({"v3": [1, 2]})"),
         "field 'v3': expected an array of 3 numbers, got 2 elements"},
        {"vector element", DataFile(R"({"v3": [1, "2", 3]})"),
         "field 'v3[1]': expected a number, got a string"},
        {"quaternion of 2", DataFile(R"({"q": [1, 2]})"), "field 'q': expected an array of 3 to 4 numbers"},
        {"colour as text", DataFile(R"({"tint": "red"})"),
         "field 'tint': expected an array of 3 to 4 numbers, got a string"},
        {"list element", DataFile(R"({"numbers": [1, "two"]})"), "field 'numbers[1]': expected an integer"},
        {"list as object", DataFile(R"({"words": {}})"), "field 'words': expected an array, got an object"},
        {"unknown field", DataFile(R"({"speeed": 1})"), "field 'speeed': unknown field"},
        {"unknown nested field", DataFile(R"({"range": {"mni": 1}})"), "field 'range.mni': unknown field"},
        {"nested wrong type", DataFile(R"({"ranges": [{"min": "a"}]})"),
         "field 'ranges[0].min': expected a number"},
        {"record as array", DataFile(R"({"range": [1, 2]})"),
         "field 'range': expected an object, got an array"},
        {"missing data asset", DataFile(R"({"other": "data/Missing"})"),
         "field 'other': cannot load data asset 'data/Missing': data/Missing.json: no asset at this address"},
        {"data asset of another type", DataFile(R"({"other": "data/Self"})"),
         "field 'other': data asset 'data/Self' is not a OtherData"},
        {"address not a string", DataFile(R"({"other": 5})"),
         "field 'other': expected an address string or null"},
        {"escaping address", DataFile(R"({"other": "../secret"})"), "bad asset address '../secret'"},
        {"missing scene", DataFile(R"({"scene": "scenes/Nope"})"),
         "field 'scene': no scene at address 'scenes/Nope'"},
        {"template without the component", DataFile(R"({"marker": "templates/NoMarker"})"),
         "field 'marker': template 'templates/NoMarker' has no Marker component on its root object"},
        {"object reference in a data asset", DataFile(R"({"owner": {"ref": 1}})"),
         "field 'owner': object references are only allowed in scenes and templates"},
        {"huge array", DataFile(R"({"numbers": )" + hugeArray + "}"), "is longer than the limit of 100000"},
        {"deep records", DataFile(R"({"tree": )" + deepRecord + "}"), "nested deeper than 64 levels"},
        {"deep JSON", DataFile(deepJson), "JSON nested deeper than 256 levels"},
        {"broken JSON", R"({"type": "TuningData", "fields": {)", "bad JSON: parse error at line 1"},
        {"empty file", "", "bad JSON"},
        {"not an object", "[1, 2]", "a data asset is an object"},
        {"no type", R"({"fields": {}})", "a data asset needs a \"type\" string"},
        {"unknown type", R"({"type": "Nope"})", "unknown data asset type 'Nope' (not registered)"},
        {"fields not an object", R"({"type": "TuningData", "fields": [1]})",
         "\"fields\" must be an object, got an array"},
        {"unknown top-level key", R"({"type": "TuningData", "field": {}})", "unknown key 'field'"},
    };
    // A valid TuningData, for the row whose reference expects an OtherData. That row then fails on
    // the type and not on a missing file.
    files.Write("data/Self", DataFile("{}"));
    int index = 0;
    for (const auto& c : cases) {
        const std::string address = "data/Bad" + std::to_string(index++);
        files.Write(address, c.file);
        const std::string message = AssetError([&] { db.LoadDataAsset<TuningData>(address); });
        // The message must name the file being loaded even where the cause lies in another one, as
        // with the reference to data/Missing.
        EXPECT_NE(message.find(address + ".json: "), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
    }
}

TEST_F(FieldReading, EveryProblemOfAFileIsReportedAndNothingHalfReadIsCached) {
    // Three fields are wrong in different ways, so a reader that stopped at the first would report
    // one problem and not three.
    files.Write("data/Twice", DataFile(R"({"count": "x", "speed": "y", "v2": [1]})"));
    try {
        db.LoadDataAsset<TuningData>("data/Twice");
        FAIL() << "no exception";
    } catch (const engine::AssetException& e) {
        EXPECT_EQ(e.Problems().size(), 3u);
    }
    // Same address, and no ClearCache in between: reading 9 shows that the failed load left
    // nothing behind that would be served now.
    files.Write("data/Twice", DataFile(R"({"count": 9})"));
    EXPECT_EQ(db.LoadDataAsset<TuningData>("data/Twice")->count, 9);
}

TEST_F(FieldReading, DataAssetsAreSharedPerAddressAndCyclesAreRefused) {
    files.Write("data/A", DataFile(R"({"other": "data/B"})"));
    files.Write("data/B", R"({"type": "OtherData", "fields": {"value": 1}})");
    auto a = db.LoadDataAsset<TuningData>("data/A");
    auto b = db.LoadDataAsset<OtherData>("data/B");
    // B was first loaded as part of A, yet the direct load gives the same object, so a reference
    // and a load share one cached asset.
    EXPECT_EQ(a->other.asset, b);
    EXPECT_EQ(db.LoadDataAsset<TuningData>("data/A"), a);
    EXPECT_EQ(a->GetName(), "A");
    // A is already cached here as a TuningData. The type asked for must be checked on a cached
    // asset too, not only when a file is read.
    EXPECT_NE(AssetError([&] { db.LoadDataAsset<OtherData>("data/A"); }).find("not a OtherData"),
              std::string::npos);

    // C asks for D, and D asks for C while C is still being read. Without a check this would
    // recurse without end.
    files.Write("data/C", DataFile(R"({"other": "data/D"})"));
    files.Write("data/D", R"({"type": "OtherData", "fields": {"back": "data/C"}})");
    const std::string message = AssetError([&] { db.LoadDataAsset<TuningData>("data/C"); });
    EXPECT_NE(message.find("data/C.json: reference cycle"), std::string::npos) << message;
}

TEST_F(FieldReading, AFailedLoadDropsWhatWasCachedWhileItRan) {
    // D loads while template A is half-checked and keeps A; when A fails, D must not stay
    // cached with the discarded template.
    files.Write("templates/A", R"({"root": {"name": "A", "components": [
        {"type": "Marker", "fields": {"value": "bad"}}, {"type": "Linker", "fields": {"tuning": "data/D"}}]}})");
    // Closes the loop: A's Linker loads D, and D's marker points back at A, whose own Marker has
    // text where a number belongs and so makes the whole template fail.
    files.Write("data/D", DataFile(R"({"marker": "templates/A"})"));
    EXPECT_NE(AssetError([&] { db.LoadTemplate("templates/A"); }), "");
    files.Write("templates/A", R"({"root": {"name": "A", "components": [{"type": "Marker"}]}})");
    // A was repaired without clearing the cache. Had D survived the failure, its marker would
    // still hold the discarded template and differ from the one loaded now.
    EXPECT_EQ(db.LoadDataAsset<TuningData>("data/D")->marker.asset, db.LoadTemplate("templates/A"));
}

namespace impostor {
// Claims a registered component's name.
struct Marker : engine::Component {
    // The macro gets the bare name, so this type and the Marker of the tests both ask for "Marker"
    // in the registry, although they are different C++ types.
    ENGINE_FIELDS(Marker)
};
}  // namespace impostor

TEST(TypeRegistry, IsPerApplicationAndRefusesANameTakenByAnotherType) {
    harness::TestApp first;
    engine::TypeRegistry::Current().RegisterComponent<Marker>();
    // Registering the same type again is allowed. Only a different type under a taken name is
    // refused, as the end of this test shows.
    engine::TypeRegistry::Current().RegisterComponent<Marker>();
    EXPECT_NE(engine::TypeRegistry::Current().FindComponent("Marker"), nullptr);
    {
        harness::TestApp second;
        EXPECT_EQ(engine::TypeRegistry::Current().FindComponent("Marker"), nullptr);
    }
    // Making the second application also made it the current one. The first has to be current
    // again before Current() means the registry that already knows Marker.
    first.app.MakeCurrent();
    EXPECT_THROW(engine::TypeRegistry::Current().RegisterComponent<impostor::Marker>(),
                 engine::ArgumentException);
}

TEST(TypeRegistry, WritesFieldsInTheFormItReads) {
    harness::TestApp t;
    auto& registry = engine::TypeRegistry::Current();
    RegisterTestTypes(registry);
    TuningData source;
    source.count = -3;
    source.mood = Mood::Angry;
    source.q = glm::angleAxis(glm::radians(30.0f), Vector3(0, 1, 0));
    source.ranges = {{2.0f, 3.0f}};
    source.switches = {false, true};
    source.tint = {0.1f, 0.2f, 0.3f, 0.4f};
    // Goes straight from object to JSON and back. The copy below starts from the defaults, such as
    // a count of 5, so the values compared can only have come through the JSON.
    const engine::Json written = registry.WriteFields(source);
    EXPECT_EQ(written["mood"], 7);
    TuningData copy;
    registry.ReadFields(copy, written);
    EXPECT_EQ(copy.count, -3);
    EXPECT_EQ(copy.mood, Mood::Angry);
    // Compared exactly, not with Near, so the written form must lose nothing. In the same way the
    // tint's alpha of 0.4 has to be written out, since a colour of three numbers reads back with
    // alpha 1.
    EXPECT_EQ(copy.q, source.q);
    EXPECT_EQ(copy.ranges[0].max, 3.0f);
    EXPECT_EQ(copy.switches, source.switches);
    EXPECT_EQ(copy.tint, source.tint);
}

}  // namespace
}  // namespace assettest
