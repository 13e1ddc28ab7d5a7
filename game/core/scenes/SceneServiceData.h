#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

class SceneLoaderLifetimeScope;

// Which scenes the scene service loads and the template of its loading screen.
class SceneServiceData : public engine::DataAsset {
public:
    static constexpr const char* MenuScene = "Menu";
    static constexpr const char* MultiplayerScene = "Multiplayer";

    engine::SceneRef menuSceneReference;
    engine::SceneRef gameSceneReference;
    engine::TemplateRef<SceneLoaderLifetimeScope> sceneLoaderLifetimeScope;

    ENGINE_FIELDS(SceneServiceData, menuSceneReference, gameSceneReference, sceneLoaderLifetimeScope)
};

}  // namespace game
