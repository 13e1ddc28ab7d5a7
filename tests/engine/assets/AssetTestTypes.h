/*
 * Supplies components, data assets and a fixture for tests that load, link and copy assets. The
 * components write their lifecycle calls into one shared list, from which a test can read the
 * order of calls and which values were in place by then. The data types cover many kinds of field,
 * among them nested, recursive and mutually referring ones. AssetsFixture ties it together: it
 * empties the list, registers the types and points the asset database at a temporary folder.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "harness/TempDirectory.h"
#include "harness/TestApp.h"

namespace assettest {

using engine::AssetRef;
using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::SceneRef;
using engine::TemplateRef;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Lifecycle calls of the test components, in order.
inline std::vector<std::string>& Events() {
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header adds to the same list.
    static std::vector<std::string> events;
    return events;
}

// The gap between the values keeps a stored number from being confused with a position in the
// list: Angry is 7, not 1.
enum class Mood : int32_t { Calm = 0, Angry = 7 };

struct Range {
    float min = 0.0f;
    float max = 1.0f;
    ENGINE_FIELDS(Range, min, max)
};

// Contains itself through a vector, which may be a member while Tree is still incomplete. The
// nesting ends at a node without children.
struct Tree {
    std::vector<Tree> children;
    ENGINE_FIELDS(Tree, children)
};

struct Marker : engine::Component {
    int32_t value = 0;
    // The event carries the value, so it shows whether the fields were filled before the call:
    // "Marker3.Awake" for a loaded 3, "Marker0.Awake" if the default was still there.
    void Awake() override { Events().push_back("Marker" + std::to_string(value) + ".Awake"); }
    void OnEnable() override { Events().push_back("Marker" + std::to_string(value) + ".OnEnable"); }
    ENGINE_FIELDS(Marker, value)
};

struct Empty : engine::Component {
    ENGINE_FIELDS(Empty)
};

// Destroys its own object as it awakes (a one-shot effect that decides it is not needed).
struct SelfDestroying : engine::Component {
    void Awake() override { engine::Object::DestroyImmediate(&GetGameObject()); }
    ENGINE_FIELDS(SelfDestroying)
};

// Not registered: objects carrying it cannot be copied.
struct Unregistered : engine::Component {};

// Declared ahead because TuningData and OtherData refer to each other, so two assets of these
// types can form a cycle.
struct OtherData;

// Several defaults differ from zero, such as count 5, speed 1.5 and label "none", so a field that
// was left alone can be told from one that was set to zero or emptied.
struct TuningData : engine::DataAsset {
    bool flag = false;
    int32_t count = 5;
    int64_t big = 0;
    uint32_t small = 0;
    uint8_t tiny = 0;
    float speed = 1.5f;
    double precise = 0.0;
    std::string label = "none";
    Mood mood = Mood::Calm;
    Vector2 v2{0.0f, 0.0f};
    Vector3 v3{0.0f, 0.0f, 0.0f};
    Vector4 v4{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector3Int cell{0, 0, 0};
    Quaternion q{1.0f, 0.0f, 0.0f, 0.0f};
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<int32_t> numbers;
    // A vector of bool packs its elements into bits and hands out proxies, so code that takes a
    // bool& to an element does not work on it.
    std::vector<bool> switches;
    std::vector<std::string> words;
    Range range;
    std::vector<Range> ranges;
    Tree tree;
    AssetRef<OtherData> other;
    SceneRef scene;
    TemplateRef<Marker> marker;
    Ref<GameObject> owner;
    ENGINE_FIELDS(TuningData, flag, count, big, small, tiny, speed, precise, label, mood, v2, v3, v4, cell, q,
                  tint, numbers, switches, words, range, ranges, tree, other, scene, marker, owner)
};

struct OtherData : engine::DataAsset {
    int32_t value = 0;
    AssetRef<TuningData> back;
    ENGINE_FIELDS(OtherData, value, back)
};

struct Linker : engine::Component {
    Ref<GameObject> target;
    Ref<Marker> marker;
    Ref<Transform> transform;
    Ref<Marker> outside;
    std::vector<Ref<Marker>> markers;
    AssetRef<OtherData> data;
    AssetRef<TuningData> tuning;
    std::string label = "L";
    void Awake() override {
        // Records what the marker reference gives at this moment: "L.Awake(3)" if it already leads
        // to a marker with value 3, "L.Awake(none)" if it is empty. The check comes first because
        // an empty reference has no value to read.
        Events().push_back(label + ".Awake(" +
                           (marker ? std::to_string(marker->value) : std::string("none")) + ")");
    }
    ENGINE_FIELDS(Linker, target, marker, transform, outside, markers, data, tuning, label)
};

// Only components and data assets are registered. Range, Tree and Mood are reached as fields of
// those types.
inline void RegisterTestTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<Marker>();
    registry.RegisterComponent<Empty>();
    registry.RegisterComponent<Linker>();
    registry.RegisterComponent<SelfDestroying>();
    registry.RegisterDataAsset<TuningData>();
    registry.RegisterDataAsset<OtherData>();
}

// A fresh asset folder the test writes its files into, by address; removed afterwards.
class TempAssets {
public:
    void Write(const std::string& address, const std::string& text) const {
        // Adds the extension, so tests use the bare address: "data/A" is written to "data/A.json".
        _folder.Write(address + ".json", text);
    }
    const std::filesystem::path& Root() const { return _folder.Path(); }

private:
    harness::TempDirectory _folder{"engine-assets"};
};

// An application with the test types registered and an asset folder of its own.
struct AssetsFixture {
    AssetsFixture() {
        // Cleared here and again in the destructor, because the list outlives the fixture and
        // would carry events into the next test.
        Events().clear();
        RegisterTestTypes(engine::TypeRegistry::Current());
        db.SetRoot(files.Root());
    }
    ~AssetsFixture() { Events().clear(); }

    // Declared first so that the application exists before db and scenes take their Current()
    // references. Members are destroyed in reverse, so it also outlasts the asset folder.
    harness::TestApp t;
    TempAssets files;
    engine::AssetDatabase& db = engine::AssetDatabase::Current();
    engine::SceneManager& scenes = engine::SceneManager::Current();
};

// Runs f and returns the AssetException's message ("" if none was thrown).
template <class F>
std::string AssetError(F&& f) {
    // Only AssetException is turned into text. Anything else f throws passes through to the test.
    try {
        f();
    } catch (const engine::AssetException& e) {
        return e.what();
    }
    return "";
}

}  // namespace assettest
