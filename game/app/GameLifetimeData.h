#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/pool/PoolSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/core/adverts/AdvertsServiceData.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"
#include "game/core/settings/SettingsServiceData.h"

namespace game {

// What the root scope hands to the application-wide services, and the templates of the
// objects that survive every scene change.
class GameLifetimeData : public engine::DataAsset {
public:
    engine::AssetRef<SceneServiceData> sceneServiceData;
    engine::AssetRef<DisplayServiceData> displayServiceData;
    engine::TemplateRef<engine::ui::EventSystem> eventSystem;
    engine::TemplateRef<CoroutineView> coroutineView;
    engine::TemplateRef<engine::pool::PoolSystem> poolSystem;
    engine::AssetRef<SettingsServiceData> settingsServiceData;
    engine::AssetRef<AdvertsServiceData> advertsServiceData;

    ENGINE_FIELDS(GameLifetimeData, sceneServiceData, displayServiceData, eventSystem, coroutineView,
                  poolSystem, settingsServiceData, advertsServiceData)
};

}  // namespace game
