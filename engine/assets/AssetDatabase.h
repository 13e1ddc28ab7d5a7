#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetException.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/assets/Json.h"
#include "engine/assets/SceneLoading.h"
#include "engine/assets/Template.h"
#include "engine/core/Application.h"
#include "engine/core/Event.h"

namespace engine {

class Scene;
class TypeRegistry;

namespace assets {
struct ParsedScene;
struct SceneLoadQueue;
}  // namespace assets

// The asset files of one application, by address: a path relative to the root without
// ".json" ("data/Tuning", "templates/Crate", "scenes/Level"). Data assets and
// templates are loaded once per address and shared; scenes load asynchronously over a few
// frames (advanced in FramePhase::AssetOperations) and are shown by a separate activation.
class AssetDatabase {
public:
    explicit AssetDatabase(Application& app);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    static AssetDatabase& Current();

    // Default: $ASSETS_DIR when set, else ./assets. Changing it forgets everything cached.
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& GetRoot() const { return _root; }
    // A second folder searched before the root: a file there replaces the root's file at the
    // same address, the others are read from the root. Tests put changed assets here instead of
    // editing shared files or shared loaded objects. An empty path removes it. Forgets the cache.
    void SetOverlayRoot(std::filesystem::path overlay);
    const std::filesystem::path& GetOverlayRoot() const { return _overlay; }

    // Throws AssetException for an empty address, "..", "." or empty segments, absolute paths,
    // backslashes, NUL, or a ".json" suffix.
    static void CheckAddress(std::string_view address);
    // Whether a file exists at the (well-formed) address.
    bool Exists(std::string_view address) const;

    template <class T>
    std::shared_ptr<T> LoadDataAsset(const std::string& address) {
        std::shared_ptr<DataAsset> loaded = LoadDataAssetUntyped(address);
        auto typed = std::dynamic_pointer_cast<T>(loaded);
        const DataAsset& actual = *loaded;
        if (!typed)
            throw AssetException(address + ".json: the data asset is a " +
                                 assets::DemangledTypeName(typeid(actual)) + ", not a " +
                                 assets::TypeNameOf<T>());
        return typed;
    }
    std::shared_ptr<DataAsset> LoadDataAssetUntyped(const std::string& address);
    std::shared_ptr<const Template> LoadTemplate(const std::string& address);
    // Forgets cached data assets and templates (instances already handed out stay valid).
    void ClearCache();
    // The parsed JSON of any asset file, for the formats other modules read (the word table,
    // the input actions, scripts). Throws AssetException naming the file when it is missing,
    // too large, too deeply nested or not JSON.
    Json ReadFile(const std::string& address) const;

    // Starts loading a scene; it never throws: problems show as Status() Failed with Error().
    // Loads with a higher priority advance first within a frame.
    SceneLoadHandle LoadSceneAsync(const std::string& address, bool activateOnLoad = false,
                                   int priority = 100);
    void Release(SceneLoadHandle& handle) { handle.Release(); }
    // Loads, replaces the loaded scenes and activates at once; throws AssetException and
    // leaves the current scenes as they are when the file has problems.
    Scene& LoadSceneNow(const std::string& address);
    // The scenes of the build (SceneBuildList, read once from its data asset): how many there
    // are, and the address of one by index. Both throw AssetException when the list cannot be
    // read; an index outside the list throws ArgumentOutOfRangeException.
    int32_t BuildSceneCount();
    std::string BuildSceneAddress(int32_t buildIndex);
    // LoadSceneNow of the build scene at that index.
    Scene& LoadBuildSceneNow(int32_t buildIndex);
    // Raised once for each asynchronous load that fails (in its load or its activation), with
    // its address and why, after the frame's loads advanced; the failure is logged already. A
    // program that cannot go on without a scene learns of it here.
    Event<const std::string&, const std::string&> OnSceneLoadFailed;
    void SetSimulatedLoadFrames(int frames) { _loadFrames = frames < 1 ? 1 : frames; }
    void SetSimulatedActivationFrames(int frames) { _activationFrames = frames < 1 ? 1 : frames; }

    // Problems of one file (empty when it is fine): it parses, every type is registered, every
    // field known and readable, every reference resolves. Folders other than data/, templates/
    // and scenes/ hold formats other modules read; for those only the JSON is checked.
    std::vector<std::string> Validate(const std::string& address);
    // Validate for every .json file under the root, in path order.
    std::vector<std::string> ValidateAll();

    // Used by the scene load operations.
    std::shared_ptr<const assets::ParsedScene> ParseScene(const std::string& address);
    Scene& ActivateScene(const assets::ParsedScene& scene);

private:
    enum class Kind { DataAsset, Template, Scene, Other };
    static Kind KindOf(std::string_view address);
    assets::ReadContext MakeContext(const std::string& address, std::vector<std::string>& errors);
    void AdvanceSceneLoads();
    void ForgetSince(size_t mark);

    // The file behind a (checked) address: the overlay's when it has one, else the root's.
    std::filesystem::path PathOf(const std::string& file) const;

    Application& _app;
    std::filesystem::path _root;
    std::filesystem::path _overlay;
    std::unordered_map<std::string, std::shared_ptr<DataAsset>> _dataAssets;
    std::unordered_map<std::string, std::shared_ptr<const Template>> _templates;
    // Loads in progress: a data asset met again is a cycle (refused); a template met again
    // is handed out as it is (a spawner may spawn its own template).
    std::unordered_map<std::string, std::shared_ptr<DataAsset>> _loadingDataAssets;
    std::unordered_map<std::string, std::shared_ptr<const Template>> _loadingTemplates;
    // Cache insertions in order, so that a failed load can drop what was cached on its behalf.
    std::vector<std::pair<Kind, std::string>> _cacheLog;
    std::shared_ptr<assets::SceneLoadQueue> _queue;
    int _loadFrames = 3;
    int _activationFrames = 2;
    uint64_t _nextSequence = 0;
};

}  // namespace engine
