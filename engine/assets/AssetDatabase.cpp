/*
 * Turns asset addresses into JSON documents and those into data assets, templates and scenes. A
 * load checks the address, finds the file in the overlay or the root, applies size and depth
 * limits, parses it and hands it to the type's reader or the object tree builder, whose problems
 * are gathered in a list and thrown together. Finished data assets and templates are cached and
 * logged in order, so that a failed load can take back what was cached during it. Scenes are
 * parsed first and activated afterwards, either at once or over several frames by
 * AdvanceSceneLoads.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/assets/ObjectTree.h"
#include "engine/assets/SceneBuildList.h"
#include "engine/assets/SceneLoadOperation.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace engine {

namespace {

// Files larger than this are not asset files anyone wrote by hand or tool.
constexpr std::uintmax_t MaxFileBytes = 32u * 1024u * 1024u;
// Bracket depth of the JSON text itself, checked before parsing: object trees legitimately
// nest two levels per hierarchy level, so this is above the object and field limits.
constexpr int MaxJsonDepth = 256;

// A NUL in the text would end the message early for anyone reading what() as a C string, so it is
// spelled out.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

std::string LastSegment(const std::string& address) {
    const auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

// Counts open brackets of both kinds together and ignores those inside strings. It does not check
// that they match; malformed text is left for the parser to report.
void CheckJsonDepth(const std::string& text, const std::string& file) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth)
                throw AssetException(file + ": JSON nested deeper than " + std::to_string(MaxJsonDepth) +
                                     " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

std::string ParseErrorText(const std::exception& e) {
    // Drops the library's "[json.exception.parse_error.101] " prefix.
    std::string text = e.what();
    if (!text.empty() && text[0] == '[')
        if (auto close = text.find("] "); close != std::string::npos) text = text.substr(close + 2);
    return text;
}

}  // namespace

using Phase = assets::SceneLoadOperation::Phase;

// An unset or empty ASSETS_DIR falls back to 'assets', relative to the working directory. The hook
// captures this object, so it must not run once the database is destroyed.
AssetDatabase::AssetDatabase(Application& app)
    : _app(app), _queue(std::make_shared<assets::SceneLoadQueue>()) {
    const char* env = std::getenv("ASSETS_DIR");
    _root = env && *env ? std::filesystem::path(env) : std::filesystem::path("assets");
    app.AddPhaseHook(FramePhase::AssetOperations, [this] { AdvanceSceneLoads(); });
}

AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Current() { return Application::Require().Module<AssetDatabase>(); }

// Cached entries came from the old folders and are dropped; callers that still hold a shared
// pointer keep the old asset alive.
void AssetDatabase::SetRoot(std::filesystem::path root) {
    _root = std::move(root);
    ClearCache();
}

void AssetDatabase::SetOverlayRoot(std::filesystem::path overlay) {
    _overlay = std::move(overlay);
    ClearCache();
}

// The overlay is consulted file by file, so it may hold just the assets it replaces. The root path
// is returned without a check that the file exists, which Exists and ReadFile make themselves. A
// file system error on the overlay counts as not found there.
std::filesystem::path AssetDatabase::PathOf(const std::string& file) const {
    if (!_overlay.empty()) {
        std::filesystem::path over = _overlay / file;
        std::error_code ec;
        if (std::filesystem::is_regular_file(over, ec)) return over;
    }
    return _root / file;
}

void AssetDatabase::ClearCache() {
    _dataAssets.clear();
    _templates.clear();
    _cacheLog.clear();
}

// Allows one spelling per asset, since the address is both a cache key and a relative path: 'a//b'
// would otherwise be a second key for the file of 'a/b', and '..' could step out of the asset
// folder. Each failed check throws, so later ones can rely on it, such as front() on an address
// that is not empty.
void AssetDatabase::CheckAddress(std::string_view address) {
    const auto bad = [&](const std::string& why) {
        throw AssetException("bad asset address '" + Printable(address) + "': " + why);
    };
    if (address.empty()) bad("it is empty");
    if (address.find('\0') != std::string_view::npos) bad("it contains a NUL character");
    if (address.find('\\') != std::string_view::npos) bad("it contains a backslash (use '/')");
    if (address.front() == '/' || (address.size() > 1 && address[1] == ':')) bad("it is an absolute path");
    if (address.size() >= 5 && address.substr(address.size() - 5) == ".json")
        bad("addresses are written without the .json extension");
    size_t start = 0;
    // The <= lets a trailing slash be seen: for 'data/' the second round starts at 5, the size,
    // and finds an empty segment. For 'data' start becomes 5, past the size of 4, and the loop
    // ends.
    while (start <= address.size()) {
        size_t end = address.find('/', start);
        if (end == std::string_view::npos) end = address.size();
        const std::string_view segment = address.substr(start, end - start);
        if (segment.empty()) bad("it has an empty path segment");
        if (segment == "." || segment == "..") bad("'.' and '..' segments are not allowed");
        start = end + 1;
    }
}

bool AssetDatabase::Exists(std::string_view address) const {
    try {
        CheckAddress(address);
    } catch (const AssetException&) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(std::string(address) + ".json"), ec);
}

AssetDatabase::Kind AssetDatabase::KindOf(std::string_view address) {
    const std::string_view folder = address.substr(0, address.find('/'));
    // Without a slash find gives npos and substr returns everything, so a bare 'data' is not taken
    // for a data asset.
    if (folder == address) return Kind::Other;
    if (folder == "data") return Kind::DataAsset;
    if (folder == "templates") return Kind::Template;
    if (folder == "scenes") return Kind::Scene;
    return Kind::Other;
}

Json AssetDatabase::ReadFile(const std::string& address) const {
    CheckAddress(address);
    const std::string file = address + ".json";
    const std::filesystem::path path = PathOf(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw AssetException(file + ": no asset at this address (looked for " + path.string() + ")");
    // The size is checked before reading, so an oversized file is not brought into memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw AssetException(file + ": cannot read the file: " + ec.message());
    if (size > MaxFileBytes)
        throw AssetException(file + ": the file is " + std::to_string(size) +
                             " bytes, more than the limit of " + std::to_string(MaxFileBytes));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw AssetException(file + ": cannot read the file");
    const std::string content = text.str();
    CheckJsonDepth(content, file);
    try {
        return Json::parse(content);
    } catch (const Json::exception& e) {
        throw AssetException(file + ": bad JSON: " + ParseErrorText(e));
    }
}

// The context keeps a pointer to errors, so the list has to outlive it. Problems found while
// reading go into that list, and the callers test it once reading is done.
assets::ReadContext AssetDatabase::MakeContext(const std::string& address, std::vector<std::string>& errors) {
    assets::ReadContext ctx;
    ctx.database = this;
    ctx.registry = &_app.Module<TypeRegistry>();
    ctx.file = address + ".json";
    ctx.errors = &errors;
    return ctx;
}

// mark is the size of _cacheLog when the load began. With a mark of 3 and two nested assets cached
// since, the log holds 5 entries and the last two are removed, newest first. Assets cached before
// the load stay.
void AssetDatabase::ForgetSince(size_t mark) {
    // Whatever was cached while a failed load ran may point into its half-read instance.
    while (_cacheLog.size() > mark) {
        const auto& [kind, address] = _cacheLog.back();
        if (kind == Kind::DataAsset)
            _dataAssets.erase(address);
        else
            _templates.erase(address);
        // Comes last, because kind and address refer into the entry being removed.
        _cacheLog.pop_back();
    }
}

std::shared_ptr<DataAsset> AssetDatabase::LoadDataAssetUntyped(const std::string& address) {
    CheckAddress(address);
    if (auto it = _dataAssets.find(address); it != _dataAssets.end()) return it->second;
    // Data assets own what they refer to, so a cycle of them would never be freed.
    if (_loadingDataAssets.count(address))
        throw AssetException(address +
                             ".json: reference cycle: the data asset is reached again while it loads");

    const std::string file = address + ".json";
    const Json document = ReadFile(address);
    if (!document.is_object())
        throw AssetException(file + ": a data asset is an object {\"type\": ..., \"fields\": {...}}, got " +
                             assets::JsonTypeName(document));
    std::vector<std::string> errors;
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            errors.push_back(file + ": unknown key '" + it.key() + "'");
    const auto type = document.find("type");
    if (type == document.end() || !type->is_string())
        throw AssetException(file + ": a data asset needs a \"type\" string");
    const std::string typeName = type->get<std::string>();
    const DataAssetType* info = _app.Module<TypeRegistry>().FindDataAsset(typeName);
    if (!info) throw AssetException(file + ": unknown data asset type '" + typeName + "' (not registered)");
    const auto fields = document.find("fields");
    if (fields != document.end() && !fields->is_object())
        errors.push_back(file + ": " + typeName + ": \"fields\" must be an object, got " +
                         assets::JsonTypeName(*fields));
    if (!errors.empty()) throw AssetException(std::move(errors));

    std::shared_ptr<DataAsset> instance = info->create();
    instance->_address = address;
    instance->_name = LastSegment(address);
    // The mark and the loading entry are both set before the read: nested assets append to the log
    // after the mark, and a nested reference to this address finds it in the loading map.
    const size_t mark = _cacheLog.size();
    _loadingDataAssets.emplace(address, instance);
    assets::ReadContext ctx = MakeContext(address, errors);
    ctx.owner = typeName;
    try {
        // Read even without fields, so that a type's own checks run on its defaults too.
        const Json noFields = Json::object();
        info->read(*instance, fields != document.end() ? *fields : noFields, ctx);
    } catch (const std::exception& e) {
        errors.push_back(file + ": " + typeName + ": reading fields failed: " + e.what());
    }
    // Left in place, it would make the next load of this address report a cycle. The handler above
    // turns an exception into an error entry so that this line is still reached.
    _loadingDataAssets.erase(address);
    if (!errors.empty()) {
        ForgetSince(mark);
        throw AssetException(std::move(errors));
    }
    // Logged after its nested assets and, when this load is itself nested, past the outer load's
    // mark, so a failing outer load drops it as well.
    _dataAssets.emplace(address, instance);
    _cacheLog.emplace_back(Kind::DataAsset, address);
    return instance;
}

std::shared_ptr<const Template> AssetDatabase::LoadTemplate(const std::string& address) {
    CheckAddress(address);
    if (auto it = _templates.find(address); it != _templates.end()) return it->second;
    // Unlike a data asset, a template reached again while it loads is handed out unfinished. It is
    // the same object that is completed below, so the holder sees the finished template once the
    // load succeeds.
    if (auto it = _loadingTemplates.find(address); it != _loadingTemplates.end()) return it->second;

    const std::string file = address + ".json";
    auto loaded = std::make_shared<Template>();
    // Stored before any reference is taken: document and root below point into the template's own
    // copy, which stays put while the tree is built.
    loaded->_document = ReadFile(address);
    const Json& document = loaded->_document;
    if (!document.is_object() || !document.contains("root") || !document["root"].is_object())
        throw AssetException(file + ": a template is an object {\"root\": OBJECT}");
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "root") throw AssetException(file + ": unknown key '" + it.key() + "'");
    loaded->_address = address;
    const Json& root = document["root"];
    if (auto name = root.find("name"); name != root.end() && name->is_string())
        loaded->_name = name->get<std::string>();
    if (auto components = root.find("components"); components != root.end() && components->is_array())
        for (const Json& c : *components)
            if (c.is_object())
                if (auto type = c.find("type"); type != c.end() && type->is_string())
                    loaded->_rootTypes.push_back(type->get<std::string>());

    std::vector<std::string> errors;
    const size_t mark = _cacheLog.size();
    _loadingTemplates.emplace(address, loaded);
    assets::ReadContext ctx = MakeContext(address, errors);
    try {
        assets::BuildTarget target;
        target.templates = &loaded->_instanced;
        target.ownTemplate = address;
        assets::BuildObjectTrees({&root}, ctx, target, true);
    } catch (const std::exception& e) {
        errors.push_back(file + ": " + e.what());
    }
    _loadingTemplates.erase(address);
    if (!errors.empty()) {
        // Among what goes are nested templates that were handed this unfinished one.
        ForgetSince(mark);
        throw AssetException(std::move(errors));
    }
    // A root that is itself an instance has the instanced root's components, and its name
    // unless it gives one.
    if (auto instanced = root.find("template"); instanced != root.end() && instanced->is_string())
        if (auto it = loaded->_instanced.find(instanced->get<std::string>());
            it != loaded->_instanced.end()) {
            // _instanced was filled through target.templates, so this works only after the build.
            // The types from the file are replaced, not joined.
            if (loaded->_name.empty()) loaded->_name = it->second->_name;
            loaded->_rootTypes = it->second->_rootTypes;
        }
    _templates.emplace(address, loaded);
    _cacheLog.emplace_back(Kind::Template, address);
    return loaded;
}

// Scenes are not cached: each call reads the file again. Loaded scenes are not touched, so
// LoadSceneNow can fail here and leave them running.
std::shared_ptr<const assets::ParsedScene> AssetDatabase::ParseScene(const std::string& address) {
    const std::string file = address + ".json";
    auto parsed = std::make_shared<assets::ParsedScene>();
    parsed->address = address;
    parsed->name = LastSegment(address);
    parsed->document = ReadFile(address);
    const Json& document = parsed->document;
    if (!document.is_object())
        throw AssetException(file + ": a scene is an object {\"name\": ..., \"objects\": [...]}, got " +
                             assets::JsonTypeName(document));
    std::vector<std::string> errors;
    std::vector<const Json*> objects;
    for (auto it = document.begin(); it != document.end(); ++it) {
        const Json& value = it.value();
        if (it.key() == "name") {
            if (value.is_string())
                parsed->name = value.get<std::string>();
            else
                errors.push_back(file + ": \"name\" must be a string, got " + assets::JsonTypeName(value));
        } else if (it.key() == "objects") {
            if (!value.is_array())
                errors.push_back(file + ": \"objects\" must be an array, got " + assets::JsonTypeName(value));
            else if (value.size() > assets::MaxArrayLength)
                errors.push_back(file + ": \"objects\" has " + std::to_string(value.size()) +
                                 " elements, more than " + std::to_string(assets::MaxArrayLength));
            else
                for (const Json& object : value) objects.push_back(&object);
        } else {
            errors.push_back(file + ": unknown key '" + it.key() + "'");
        }
    }
    if (!errors.empty()) throw AssetException(std::move(errors));
    assets::ReadContext ctx = MakeContext(address, errors);
    assets::BuildTarget target;
    target.templates = &parsed->templates;
    assets::BuildObjectTrees(objects, ctx, target, true);
    if (!errors.empty()) throw AssetException(std::move(errors));
    return parsed;
}

// Expects a scene that ParseScene accepted, since the old scenes are unloaded before the new one
// is built and are not restored on failure. parsed has to live through the build, which reads
// objects inside its document.
Scene& AssetDatabase::ActivateScene(const assets::ParsedScene& parsed) {
    SceneManager& scenes = _app.Module<SceneManager>();
    for (Scene* loaded : scenes.GetLoadedScenes()) scenes.UnloadScene(*loaded);
    Scene& scene = scenes.CreateScene(parsed.name, parsed.address);
    std::vector<const Json*> objects;
    if (auto it = parsed.document.find("objects"); it != parsed.document.end())
        for (const Json& object : *it) objects.push_back(&object);
    std::vector<std::string> errors;
    assets::ReadContext ctx = MakeContext(parsed.address, errors);
    // A copy, because parsed is const and the builder takes a pointer it may write through.
    assets::InstancedTemplates templates = parsed.templates;
    assets::BuildTarget target;
    target.scene = &scene;
    target.templates = &templates;
    assets::BuildObjectTrees(objects, ctx, target, false);
    // Made active before problems are thrown, so that even a scene with errors is in place for the
    // caller; AdvanceSceneLoads relies on this when it catches the exception.
    scenes.SetActiveScene(scene);
    if (!errors.empty()) throw AssetException(std::move(errors));
    return scene;
}

Scene& AssetDatabase::LoadSceneNow(const std::string& address) {
    const auto parsed = ParseScene(address);
    return ActivateScene(*parsed);
}

int32_t AssetDatabase::BuildSceneCount() {
    return static_cast<int32_t>(LoadDataAsset<SceneBuildList>(SceneBuildList::Address)->scenes.size());
}

std::string AssetDatabase::BuildSceneAddress(int32_t buildIndex) {
    const auto list = LoadDataAsset<SceneBuildList>(SceneBuildList::Address);
    // The negative test comes first, as the cast would turn -1 into a huge index. With 3 scenes, 0
    // to 2 are valid.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list->scenes.size())
        throw ArgumentOutOfRangeException("No scene at build index " + std::to_string(buildIndex) +
                                          " (the build has " + std::to_string(list->scenes.size()) + ")");
    return list->scenes[static_cast<size_t>(buildIndex)].address;
}

Scene& AssetDatabase::LoadBuildSceneNow(int32_t buildIndex) {
    return LoadSceneNow(BuildSceneAddress(buildIndex));
}

// Only queues the load. The address is not checked here but when AdvanceSceneLoads parses the
// scene, so a bad one shows up as a failed operation. Frame counts are copied, and later changes
// to the database's own do not affect this load.
SceneLoadHandle AssetDatabase::LoadSceneAsync(const std::string& address, bool activateOnLoad, int priority) {
    auto op = std::make_shared<assets::SceneLoadOperation>();
    op->queue = _queue;
    op->address = address;
    op->priority = priority;
    op->sequence = _nextSequence++;
    op->activateOnLoad = activateOnLoad;
    op->loadFrames = _loadFrames;
    op->activationFrames = _activationFrames;
    op->Enqueue(op);
    return SceneLoadHandle(op);
}

void AssetDatabase::AdvanceSceneLoads() {
    if (_queue->active.empty()) return;
    // A copy: activations run scene code that may start or release loads.
    std::vector<std::shared_ptr<assets::SceneLoadOperation>> ops = _queue->active;
    // Higher priority goes first, then the earlier request: priorities 0, 5, 5 requested in that
    // order run as second, third, first.
    std::stable_sort(ops.begin(), ops.end(), [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority > b->priority : a->sequence < b->sequence;
    });
    for (const auto& op : ops) {
        // An operation released by an earlier activation in this same pass matches neither branch
        // and is skipped.
        if (op->phase == Phase::Loading) {
            // With loadFrames at 3, two calls only count and the third parses; 0 and 1 both parse
            // on the first.
            if (++op->loadStep < op->loadFrames) continue;
            try {
                op->parsed = ParseScene(op->address);
                op->status = AsyncOperationStatus::Succeeded;
                // Activation comes in a later call at the earliest, as this pass has already taken
                // the Loading branch. A Loaded operation leaves the active list below and advances
                // again only if it is put back.
                op->phase = op->activateOnLoad ? Phase::Activating : Phase::Loaded;
            } catch (const AssetException& e) {
                op->status = AsyncOperationStatus::Failed;
                op->phase = Phase::Failed;
                op->error = e.what();
                Log::Error("Loading scene '" + op->address + "' failed: " + op->error);
            }
        } else if (op->phase == Phase::Activating) {
            if (++op->activationStep < op->activationFrames) continue;
            // The local pointer keeps the parsed scene alive through activation while the
            // operation gives up its own hold on it.
            const auto parsed = op->parsed;
            op->parsed.reset();
            Scene* scene = nullptr;
            bool failed = false;
            try {
                scene = &ActivateScene(*parsed);
            } catch (const AssetException& e) {
                // ActivateScene throws its gathered problems after making the new scene active, so
                // this counts as activated, with the errors logged.
                scene = _app.Module<SceneManager>().GetActiveScene();
                Log::Error("Activating scene '" + op->address + "' failed: " + std::string(e.what()));
            } catch (const std::exception& e) {
                failed = true;
                op->error = e.what();
            } catch (...) {
                failed = true;
                op->error = "an exception that is not a std::exception";
            }
            if (failed) Log::Error("Activating scene '" + op->address + "' failed: " + op->error);
            // The activation runs scene code (the replaced scene's OnDestroy) that may release the load.
            if (op->phase == Phase::Released) continue;
            // Left Activating, it would be activated again next frame, without its parsed scene.
            if (failed) {
                op->status = AsyncOperationStatus::Failed;
                op->phase = Phase::Failed;
            } else {
                op->scene = scene;
                op->phase = Phase::Activated;
            }
        }
    }
    // Works on the live list, not the copy, so loads started during the pass stay queued.
    auto& active = _queue->active;
    active.erase(std::remove_if(active.begin(), active.end(),
                                [](const auto& op) {
                                    return op->phase != Phase::Loading && op->phase != Phase::Activating;
                                }),
                 active.end());
    // Raised last, as a handler may start or release loads. Every load in `ops` was loading or
    // activating when the frame began, so one that is failed now failed in this frame.
    for (const auto& op : ops)
        if (op->phase == Phase::Failed) OnSceneLoadFailed.Raise(op->address, op->error);
}

// An empty result means no problems. Scenes are parsed but not activated, while data assets and
// templates that pass stay cached; one already cached is not read again.
std::vector<std::string> AssetDatabase::Validate(const std::string& address) {
    try {
        switch (KindOf(address)) {
            case Kind::DataAsset:
                LoadDataAssetUntyped(address);
                break;
            case Kind::Template:
                LoadTemplate(address);
                break;
            case Kind::Scene:
                ParseScene(address);
                break;
            case Kind::Other:
                ReadFile(address);
                break;
        }
    } catch (const AssetException& e) {
        return e.Problems();
    } catch (const std::exception& e) {
        return {address + ".json: " + e.what()};
    }
    return {};
}

std::vector<std::string> AssetDatabase::ValidateAll() {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(_root, ec))
        return {"the asset root " + _root.string() + " is not a folder"};
    std::vector<std::string> addresses;
    std::vector<std::filesystem::path> folders{_root};
    if (!_overlay.empty() && std::filesystem::is_directory(_overlay, ec)) folders.push_back(_overlay);
    for (const auto& folder : folders) {
        ec.clear();
        std::filesystem::recursive_directory_iterator it(folder, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // generic_string puts '/' between segments on every platform, as addresses need.
            // Dropping 5 characters turns 'data/Bat.json' into 'data/Bat'.
            std::string relative = it->path().lexically_relative(folder).generic_string();
            relative.resize(relative.size() - 5);
            addresses.push_back(std::move(relative));
        }
        if (ec) problems.push_back("listing " + folder.string() + " failed: " + ec.message());
    }
    // A file in both folders is listed twice. unique removes only neighbours, so the sort has to
    // come first; PathOf then picks the overlay's copy for the one check.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (const auto& address : addresses) {
        auto found = Validate(address);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

}  // namespace engine
