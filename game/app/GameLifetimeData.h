/*
 * Gathers the assets and templates that GameLifetimeScope reads while it registers services. The
 * scope refuses to configure without this asset, then registers the data assets as instances and
 * the templates as singletons kept across scene loads.
 */
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/net/NetworkManager.h"
#include "engine/pool/PoolSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/core/adverts/AdvertsServiceData.h"
#include "game/core/audio/AudioServiceData.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"
#include "game/core/settings/SettingsServiceData.h"
#include "game/online/network/NetworkServiceData.h"
#include "game/online/services/AuthServiceData.h"

namespace game {

// What the root scope hands to the application-wide services, and the templates of the
// objects that survive every scene change.
class GameLifetimeData : public engine::DataAsset {
public:
    // Registered just ahead of the service that shares its name, as are the other service data
    // assets.
    engine::AssetRef<SceneServiceData> sceneServiceData;
    engine::AssetRef<DisplayServiceData> displayServiceData;
    engine::AssetRef<AudioServiceData> audioServiceData;
    // Instantiated when the container is built, because PrepareSystems resolves it, as it does the
    // pool system and the network manager.
    engine::TemplateRef<engine::ui::EventSystem> eventSystem;
    engine::TemplateRef<CoroutineView> coroutineView;
    engine::TemplateRef<engine::pool::PoolSystem> poolSystem;
    engine::AssetRef<SettingsServiceData> settingsServiceData;
    engine::AssetRef<AdvertsServiceData> advertsServiceData;
    engine::AssetRef<NetworkServiceData> networkServiceData;
    engine::TemplateRef<engine::net::NetworkManager> networkManager;
    // Checked explicitly during registration: leaving it empty throws InvalidOperationException.
    engine::AssetRef<AuthServiceData> authServiceData;

    ENGINE_FIELDS(GameLifetimeData, sceneServiceData, displayServiceData, audioServiceData, eventSystem,
                  coroutineView, poolSystem, settingsServiceData, advertsServiceData, networkServiceData,
                  networkManager, authServiceData)
};

}  // namespace game
