#pragma once

#include <cstdlib>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/app/GameLifetimeScope.h"
#include "game/app/GameTypes.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "harness/AssetOverlay.h"
#include "harness/TestApp.h"

namespace harness {

// The repository's assets folder: the tests run with ASSETS_DIR set by CTest.
inline std::string AssetsDirectory() {
    const char* dir = std::getenv("ASSETS_DIR");
    return dir && *dir ? dir : "assets";
}

inline void RegisterAllTypes() { game::RegisterGameTypes(engine::TypeRegistry::Current()); }

// A headless application over the real assets, started like the program starts: the root
// scope from its template, kept across scene loads.
struct GameHarness : TestApp {
    explicit GameHarness(engine::ApplicationSettings settings = {}, int32_t screenWidth = 2400,
                         int32_t screenHeight = 1080)
        : TestApp(settings) {
        engine::render::Screen::SetCurrentResolution(screenWidth, screenHeight);
        engine::AssetDatabase::Current().SetRoot(AssetsDirectory());
        RegisterAllTypes();
    }

    game::GameLifetimeScope& StartRoot() {
        root = &game::GameLifetimeScope::StartFromTemplate();
        return *root;
    }

    template <class T>
    std::shared_ptr<T> Resolve() {
        return root->GetContainer()->Resolve<T>();
    }

    // The game scene, loaded at once as the program loads it, and its scope's container; null
    // (and a test failure at the caller's check) when its scope was not built.
    std::shared_ptr<engine::di::Container> LoadGame() {
        engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
        auto* scope = engine::FindObjectOfType<game::GameplayLifetimeScope>();
        return scope && scope->IsBuilt() ? scope->GetContainer() : nullptr;
    }

    std::string ActiveSceneName() const {
        const engine::Scene* scene = engine::SceneManager::Current().GetActiveScene();
        return scene && scene->IsValid() ? scene->GetName() : "";
    }

    game::GameLifetimeScope* root = nullptr;
    // Per-test replacements of asset files (write them before the assets are first loaded).
    AssetOverlay assets{engine::AssetDatabase::Current()};
};

}  // namespace harness
