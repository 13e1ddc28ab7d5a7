/*
 * Serves as the one handle through which the scene's tuning reaches its services. The scope
 * refuses to configure without this asset, then the registration steps take the references out one
 * by one and give the asset behind them to the container as an instance, next to the service that
 * it tunes. A new table therefore takes three changes that belong together: a member here, its
 * name in the field list at the end, and a step that registers it.
 */
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/characters/data/PlayerAlertsData.h"
#include "game/characters/data/PlayerRaycastData.h"
#include "game/core/catalogue/BookServiceData.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/catalogue/UnitServiceData.h"
#include "game/core/reactions/SurfacesServiceData.h"
#include "game/core/selection/PlacementServiceData.h"
#include "game/core/selection/SelectionServiceData.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/gameplay/drop/DropFeatureData.h"
#include "game/gameplay/energy/EnergyServiceData.h"
#include "game/gameplay/fired/FiredFeatureData.h"
#include "game/gameplay/loot/LootSystemData.h"
#include "game/gameplay/mission/MissionSystemData.h"
#include "game/gameplay/reactions/ReactionsSystemData.h"
#include "game/gameplay/scanner/ScannerFeatureData.h"
#include "game/gameplay/shop/ProgressionServiceData.h"
#include "game/gameplay/shop/ShopServiceData.h"
#include "game/gameplay/station/StationFeatureData.h"
#include "game/gameplay/terminal/TerminalFeatureData.h"
#include "game/gameplay/vitals/VitalsData.h"
#include "game/gameplay/weather/WeatherSystemData.h"

namespace game {

// Every tuning asset the single-player scene's services read, in the order the scene's data
// lists them. The values live in the asset file.
class GameplayLifetimeData : public engine::DataAsset {
public:
    engine::AssetRef<SurfacesServiceData> surfaceServiceData;
    // The exception among these references: its step reads through it while the container is still
    // being configured, to get the highlight manager's template, instead of registering the asset.
    // It has to be loaded by then.
    engine::AssetRef<SelectionServiceData> selectionServiceData;
    engine::AssetRef<BookServiceData> bookServiceData;
    engine::AssetRef<ScannerFeatureData> scannerFeatureData;
    engine::AssetRef<StationFeatureData> stationFeatureData;
    engine::AssetRef<TerminalFeatureData> terminalFeatureData;
    engine::AssetRef<UnitServiceData> unitServiceData;
    engine::AssetRef<InventoryServiceData> inventoryServiceData;
    engine::AssetRef<OxygenSystemData> oxygenSystemData;
    engine::AssetRef<StaminaSystemData> staminaSystemData;
    engine::AssetRef<PlayerRaycastData> playerRaycastData;
    engine::AssetRef<PlayerAlertsData> playerAlertsData;
    engine::AssetRef<PlayerStatsData> playerStatsData;
    engine::AssetRef<DropFeatureData> dropFeatureData;
    engine::AssetRef<EnergyServiceData> energyServiceData;
    // Separate from the energy service's asset above: that one is registered before the energy
    // seam is bound, this one with the energy system that ticks.
    engine::AssetRef<EnergySystemData> energySystemData;
    engine::AssetRef<ShopServiceData> shopServiceData;
    engine::AssetRef<WeatherSystemData> weatherSystemData;
    engine::AssetRef<ReactionsSystemData> reactionsSystemData;
    engine::AssetRef<PlacementServiceData> placementServiceData;
    engine::AssetRef<LootSystemData> lootSystemData;
    engine::AssetRef<ProgressionServiceData> progressionServiceData;
    engine::AssetRef<MissionSystemData> missionSystemData;
    engine::AssetRef<FiredFeatureData> firedFeatureData;

    // The names here double as the keys in the asset file, so renaming a member also changes the
    // key its value is looked up by. A member left out of the list is not visited with the others.
    ENGINE_FIELDS(GameplayLifetimeData, surfaceServiceData, selectionServiceData, bookServiceData,
                  scannerFeatureData, stationFeatureData, terminalFeatureData, unitServiceData,
                  inventoryServiceData, oxygenSystemData, staminaSystemData, playerRaycastData,
                  playerAlertsData, playerStatsData, dropFeatureData, energyServiceData, energySystemData,
                  shopServiceData, weatherSystemData, reactionsSystemData, placementServiceData,
                  lootSystemData, progressionServiceData, missionSystemData, firedFeatureData)
};

}  // namespace game
