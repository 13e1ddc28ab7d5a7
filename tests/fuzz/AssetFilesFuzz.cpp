/*
 * Feeds arbitrary text to the asset loaders as if it were a file on disk and checks that loading,
 * validating, writing and instantiating agree with one another. The first input byte picks a
 * scenario; the rest is written to a scratch address or over a companion file and then loaded in a
 * fresh application. A refused input is a normal outcome, while a disagreement, such as a loaded
 * file for which Validate still reports problems, fails a check. Only the folder on disk carries
 * over between inputs, so the entry point removes scratch files and restores an overwritten
 * companion at the end.
 */
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneBuildList.h"
#include "engine/assets/SceneLoadOperation.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "tests/fuzz/AssetFuzzSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The values leave a gap: 1 and 2 are integers of the right width that match no enumerator.
enum class Kind : int32_t { A = 0, B = 3 };

struct Span {
    float low = 0.0f;
    float high = 1.0f;
    ENGINE_FIELDS(Span, low, high)
};

// Recursive, so that the nesting limit is what stops a deep input.
struct Node {
    // A vector of the enclosing type, still incomplete at this point, is allowed since C++17.
    std::vector<Node> children;
    ENGINE_FIELDS(Node, children)
};

struct FuzzMarker : engine::Component {
    int32_t value = 0;
    ENGINE_FIELDS(FuzzMarker, value)
};

// Declared ahead because the two data assets refer to each other, which lets files form reference
// cycles.
struct FuzzOther;

// One field of every kind the reader knows.
struct FuzzData : engine::DataAsset {
    bool flag = false;
    int32_t count = 5;
    int64_t big = 0;
    uint32_t small = 0;
    // The integer widths differ so that range limits matter: 300 fits count but not this field,
    // which ends at 255.
    uint8_t tiny = 0;
    int16_t shortValue = 0;
    float speed = 1.5f;
    double precise = 0.0;
    std::string label = "none";
    Kind kind = Kind::A;
    engine::Vector2 v2{0.0f, 0.0f};
    engine::Vector3 v3{0.0f, 0.0f, 0.0f};
    engine::Vector4 v4{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector2Int cell2{0, 0};
    engine::Vector3Int cell{0, 0, 0};
    engine::Quaternion q{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<int32_t> numbers;
    // This vector hands out proxy objects instead of bool references, so a reader cannot fill it
    // through a bool& as it could the other element types.
    std::vector<bool> switches;
    std::vector<float> weights;
    std::vector<std::string> words;
    std::vector<std::vector<int32_t>> grid;
    Span span;
    std::vector<Span> spans;
    Node tree;
    engine::AssetRef<FuzzOther> other;
    // May name the very file being loaded, which makes a cycle of length one.
    engine::AssetRef<FuzzData> self;
    std::vector<engine::AssetRef<FuzzOther>> others;
    engine::SceneRef scene;
    engine::TemplateRef<FuzzMarker> marker;
    engine::Ref<engine::GameObject> owner;
    ENGINE_FIELDS(FuzzData, flag, count, big, small, tiny, shortValue, speed, precise, label, kind, v2, v3,
                  v4, cell2, cell, q, tint, numbers, switches, weights, words, grid, span, spans, tree, other,
                  self, others, scene, marker, owner)
};

struct FuzzOther : engine::DataAsset {
    int32_t value = 0;
    // Together with FuzzData's other this can close a cycle of two files. The companion data/Other
    // stores null here, so only fuzzed text creates that cycle.
    engine::AssetRef<FuzzData> back;
    ENGINE_FIELDS(FuzzOther, value, back)
};

// References of every kind a component may hold.
struct FuzzLinker : engine::Component {
    engine::Ref<engine::GameObject> target;
    engine::Ref<FuzzMarker> marker;
    engine::Ref<engine::Transform> transform;
    // Typed as the base class, so it may point at any component, unlike marker and transform.
    engine::Ref<engine::Component> any;
    std::vector<engine::Ref<FuzzMarker>> markers;
    engine::AssetRef<FuzzData> tuning;
    engine::TemplateRef<FuzzMarker> spawn;
    engine::SceneRef next;
    std::string label = "L";
    ENGINE_FIELDS(FuzzLinker, target, marker, transform, any, markers, tuning, spawn, next, label)
};

// Files the fuzzed one can refer to, so that nested loads are reached.
struct Companion {
    const char* address;
    const char* text;
};
// The files form a graph reached from scenes/Level: the level names data/Tuning and
// templates/Beacon, and Tuning names data/Other. There are loops as well, since Tuning names the
// level again and Beacon's child spawns Beacon. A reference within a file goes by id: in the
// level, 10 is the object Post and 11 is its marker. Changing an address here means changing the
// entry point, which names the files it replaces.
const Companion kCompanions[] = {
    {"data/Other", R"({"type": "FuzzOther", "fields": {"value": 3, "back": null}})"},
    {"data/Tuning",
     R"({"type": "FuzzData", "fields": {"count": 2, "other": "data/Other", "scene": "scenes/Level",
         "marker": "templates/Beacon", "others": ["data/Other", null]}})"},
    {"templates/Beacon",
     R"({"root": {"name": "Beacon", "id": 1, "components": [{"type": "FuzzMarker", "id": 2, "fields": {"value": 5}}],
         "children": [{"name": "Light", "id": 3, "components": [{"type": "FuzzLinker", "fields": {
           "target": {"ref": 1}, "marker": {"ref": 2}, "spawn": "templates/Beacon"}}]}]}})"},
    {"scenes/Level",
     R"({"name": "Level", "objects": [
         {"name": "Linked", "components": [{"type": "FuzzLinker", "fields": {"target": {"ref": 10},
           "marker": {"ref": 11}, "markers": [{"ref": 11}, {"ref": 10}], "tuning": "data/Tuning",
           "spawn": "templates/Beacon", "next": "scenes/Level"}}]},
         {"name": "Post", "id": 10, "position": [0, 1, 0], "components": [{"type": "FuzzMarker", "id": 11}]},
         {"name": "Lamp", "template": "templates/Beacon", "id": 12, "position": [2, 0, 0]}]})"},
};

// Addresses the fuzzed file is written to; removed after every input so that one input
// never sees another's file.
const char* const kScratch[] = {"data/Fuzz", "data/FuzzAgain", "templates/Fuzz", "scenes/Fuzz", "input/Fuzz"};

// Built on first use and kept for the life of the process, so files written for one input stay
// until they are removed explicitly.
const fuzz::AssetFolder& Folder() {
    static const fuzz::AssetFolder folder("engine_asset_fuzz", kCompanions);
    return folder;
}

// Puts a companion back after an input overwrote it.
void Restore(const std::string& address) {
    // An address that is not in the table matches nothing and writes nothing.
    for (const auto& c : kCompanions)
        if (address == c.address) Folder().Write(c.address, c.text);
}

void RemoveScratch() {
    for (const char* address : kScratch) Folder().Remove(address);
}

// A fresh application per input: nothing cached or built by one input leaks into the next.
struct FuzzApp {
    FuzzApp() {
        app.SetLogSink(std::make_shared<fuzz::SilentLog>());
        app.MakeCurrent();
        auto& registry = app.Module<engine::TypeRegistry>();
        // Files name these types by string, so they have to be registered before anything is
        // loaded.
        registry.RegisterComponent<FuzzMarker>();
        registry.RegisterComponent<FuzzLinker>();
        registry.RegisterDataAsset<FuzzData>();
        registry.RegisterDataAsset<FuzzOther>();
        engine::RegisterAssetTypes(registry);
        db.SetRoot(Folder().Root());
    }

    // Must be declared before the two references below, which are initialized from its modules.
    // The constructor body runs after all three are ready, which is why it can already use db.
    engine::Application app;
    engine::AssetDatabase& db = app.Module<engine::AssetDatabase>();
    engine::SceneManager& scenes = app.Module<engine::SceneManager>();
};

// Holds Validate to the result of the load: an empty problem list if and only if loading
// succeeded. The cache is cleared first so that assets kept from the load cannot influence the
// validation.
void CheckValidateAgrees(FuzzApp& f, const std::string& address, bool loaded, const std::string& text) {
    f.db.ClearCache();
    const auto problems = f.db.Validate(address);
    // The first problem is quoted only when there is one, since front() on an empty vector is
    // undefined.
    FUZZ_CHECK(problems.empty() == loaded, "Validate of " + address + " disagrees with loading it (" +
                                               std::to_string(problems.size()) + " problems" +
                                               (problems.empty() ? std::string() : ": " + problems.front()) +
                                               ")\n  input: " + fuzz::Hex(text, 256));
}

// Loads the text as a data asset and, if that works, sends it through write, reload and write
// again. The text may name either registered type, so the asset is handled through its base class.
void FuzzDataAsset(FuzzApp& f, const std::string& text) {
    Folder().Write("data/Fuzz", text);
    std::shared_ptr<engine::DataAsset> asset;
    const bool loaded = fuzz::AttemptLoad("loading a data asset", text,
                                          [&] { asset = f.db.LoadDataAssetUntyped("data/Fuzz"); });
    CheckValidateAgrees(f, "data/Fuzz", loaded, text);
    if (!loaded) return;

    // What the writer makes of a loaded asset must load again to the same fields.
    auto& registry = f.app.Module<engine::TypeRegistry>();
    const engine::Json fields = registry.WriteFields(*asset);
    engine::Json document = engine::Json::object();
    // Applied to a reference to a polymorphic class, typeid yields the dynamic type, for instance
    // FuzzOther, which is what the registry lookup needs to find the name for the file.
    const engine::DataAsset& instance = *asset;
    document["type"] = registry.FindDataAsset(typeid(instance))->name;
    document["fields"] = fields;
    // A second address makes the reload read the new file; under data/Fuzz it could be answered by
    // an entry already in the cache.
    Folder().Write("data/FuzzAgain", document.dump());
    std::shared_ptr<engine::DataAsset> again;
    // Unlike the first load, this one may not be refused, because the text now comes from the
    // engine's own writer.
    FUZZ_CHECK(fuzz::AttemptLoad("reloading a written data asset", text,
                                 [&] { again = f.db.LoadDataAssetUntyped("data/FuzzAgain"); }),
               "the written fields do not load: " + document.dump());
    // Compares the two written forms and not the input text, which may leave fields out or spell
    // the same value differently.
    FUZZ_CHECK(registry.WriteFields(*again) == fields,
               "write, read, write changed the fields: " + fields.dump());
}

// Loading may refuse the text, but once it has succeeded, instantiating must succeed too. Checks
// that belong to the load therefore cannot be put off until the objects are built.
void FuzzTemplate(FuzzApp& f, const std::string& text) {
    Folder().Write("templates/Fuzz", text);
    std::shared_ptr<const engine::Template> loaded;
    const bool ok =
        fuzz::AttemptLoad("loading a template", text, [&] { loaded = f.db.LoadTemplate("templates/Fuzz"); });
    CheckValidateAgrees(f, "templates/Fuzz", ok, text);
    if (!ok) return;
    // The load checked everything, so building it has nothing left to refuse.
    f.scenes.CreateScene("Holder");
    FUZZ_CHECK(
        fuzz::AttemptLoad("instantiating a checked template", text, [&] { engine::Instantiate(*loaded); }),
        "a template that loaded does not instantiate: " + fuzz::Hex(text, 256));
    // Runs one frame with the new objects in place, so that trouble which shows only while
    // stepping is reached before the application is destroyed.
    f.app.Step();
}

// Parsing and activation are called separately to pin down where errors may appear: the parse may
// refuse the text, the activation of a parsed scene may not.
void FuzzScene(FuzzApp& f, const std::string& text) {
    Folder().Write("scenes/Fuzz", text);
    std::shared_ptr<const engine::assets::ParsedScene> parsed;
    const bool ok =
        fuzz::AttemptLoad("parsing a scene", text, [&] { parsed = f.db.ParseScene("scenes/Fuzz"); });
    CheckValidateAgrees(f, "scenes/Fuzz", ok, text);
    if (!ok) return;
    FUZZ_CHECK(fuzz::AttemptLoad("activating a parsed scene", text, [&] { f.db.ActivateScene(*parsed); }),
               "a scene that parsed does not activate: " + fuzz::Hex(text, 256));
    f.app.Step();
}

// Takes the same kind of file through the asynchronous path, where a bad file shows up as a Failed
// status on the handle.
void FuzzSceneAsync(FuzzApp& f, const std::string& text) {
    Folder().Write("scenes/Fuzz", text);
    // One simulated frame for each phase spreads the work over several steps while staying well
    // below the limit of 16 used next.
    f.db.SetSimulatedLoadFrames(1);
    f.db.SetSimulatedActivationFrames(1);
    engine::SceneLoadHandle handle = f.db.LoadSceneAsync("scenes/Fuzz", true);
    // The limit turns a load that never ends into a failed check on the next line instead of an
    // endless loop.
    f.app.StepUntil([&] { return handle.IsDone(); }, 16);
    FUZZ_CHECK(handle.IsDone(), "an asynchronous scene load did not finish");
    const bool failed = handle.Status() == engine::AsyncOperationStatus::Failed;
    // Exactly one of two states is allowed: failed with an error text, or not failed with an empty
    // one. A failed load without text gives true != true, which is false, and the check fires.
    FUZZ_CHECK(failed != handle.Error().empty(), "a scene load's status and error disagree");
    // Steps on while the handle is still held, so the frames after completion are covered before
    // it is released.
    f.app.StepFrames(2);
    handle.Release();
    CheckValidateAgrees(f, "scenes/Fuzz", !failed, text);
}

// The fuzzed text replaces a file that the level scene reaches only through references.
void FuzzNested(FuzzApp& f, const std::string& address, const std::string& text) {
    Folder().Write(address, text);
    // The replaced file is never loaded by its own address; the level pulls it in. Both outcomes
    // are acceptable here, as long as validation agrees.
    const bool ok = fuzz::AttemptLoad("loading a scene over a fuzzed reference", text,
                                      [&] { f.db.LoadSceneNow("scenes/Level"); });
    f.app.Step();
    // Asks about the level and not about the replaced file, so Validate has to follow references
    // as far as the load does.
    CheckValidateAgrees(f, "scenes/Level", ok, text);
}

// Folders other modules own are only checked as JSON.
void FuzzOtherFolder(FuzzApp& f, const std::string& text) {
    Folder().Write("input/Fuzz", text);
    // Nothing is loaded in this scenario, so there is no result to compare with. Any number of
    // problems will do, provided that each line says something.
    const auto problems = f.db.Validate("input/Fuzz");
    for (const auto& problem : problems) FUZZ_CHECK(!problem.empty(), "an empty problem line");
}

}  // namespace

// First byte (its value modulo 8, so '0' to '7' in a hand-written seed): which kind of file
// the rest is, or which file it replaces.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t mode = steer.Byte();
    const std::string text = steer.Rest();
    // Stays null unless a scenario overwrites a companion, and so tells the cleanup whether there
    // is anything to restore.
    const char* replaced = nullptr;
    {
        // The enclosing block destroys the application before the files it worked on are deleted
        // or restored.
        FuzzApp f;
        // Bytes with the same remainder share a scenario: 4, 12 and the character '4', which is
        // 52, all replace data/Tuning.
        switch (mode % 8) {
            case 0:
                FuzzDataAsset(f, text);
                break;
            case 1:
                FuzzTemplate(f, text);
                break;
            case 2:
                FuzzScene(f, text);
                break;
            case 3:
                FuzzSceneAsync(f, text);
                break;
            case 4:
                // The assignment inside the argument passes the address on and also records it for
                // Restore, so the two cannot drift apart.
                FuzzNested(f, replaced = "data/Tuning", text);
                break;
            case 5:
                FuzzNested(f, replaced = "data/Other", text);
                break;
            case 6:
                FuzzNested(f, replaced = "templates/Beacon", text);
                break;
            // Reached only by remainder 7, since 0 to 6 have their own cases.
            default:
                FuzzOtherFolder(f, text);
                break;
        }
    }
    RemoveScratch();
    // Must follow each overwrite, or later inputs would run against this input's text and a
    // finding could not be reproduced from its own bytes.
    if (replaced) Restore(replaced);
    // Zero lets libFuzzer keep the input in its corpus, whether or not the text was accepted by
    // the loader.
    return 0;
}
