/*
 * Lists, by hand, the gameplay types that the type registry is to know. Each type goes through one
 * of two calls: RegisterComponent for those that sit on scene objects, RegisterDataAsset for those
 * stored as assets. The calls are independent, as none uses the result of another, and each type
 * appears once. Adding a type means including its header above and adding one line with the call
 * that fits its kind.
 */
#include "game/gameplay/GameplayTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/gameplay/ai/AIWaypointsView.h"
#include "game/gameplay/drop/DropFeatureData.h"
#include "game/gameplay/energy/EnergyServiceData.h"
#include "game/gameplay/fired/FiredBeamView.h"
#include "game/gameplay/fired/FiredFeatureData.h"
#include "game/gameplay/fired/FiredView.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"
#include "game/gameplay/hud/UIPlayerDamageView.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"
#include "game/gameplay/hud/UIPlayerInputView.h"
#include "game/gameplay/hud/UIPlayerInventoryView.h"
#include "game/gameplay/hud/UIPlayerStatsView.h"
#include "game/gameplay/loot/LootViews.h"
#include "game/gameplay/market/MarketView.h"
#include "game/gameplay/mission/MissionSystemData.h"
#include "game/gameplay/mission/MissionViews.h"
#include "game/gameplay/reactions/ReactionsSystemData.h"
#include "game/gameplay/scanner/ScannerFeatureData.h"
#include "game/gameplay/scope/GameplayLifetimeData.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/shop/ProgressionServiceData.h"
#include "game/gameplay/shop/RegressionViews.h"
#include "game/gameplay/shop/ShopServiceData.h"
#include "game/gameplay/station/StationFeatureData.h"
#include "game/gameplay/station/StationView.h"
#include "game/gameplay/terminal/TerminalAlertView.h"
#include "game/gameplay/terminal/TerminalFeatureData.h"
#include "game/gameplay/terminal/TerminalViews.h"
#include "game/gameplay/vitals/VitalsData.h"
#include "game/gameplay/wallet/UIWalletView.h"
#include "game/gameplay/weather/WeatherSystemData.h"
#include "game/gameplay/weather/WeatherViews.h"

namespace game {

// The registry is passed in and filled, and nothing is kept here. The template argument alone
// tells the registry which type is meant, so a base class or a similarly named type does not cover
// another.
void RegisterGameplayTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<FiredFeatureData>();
    registry.RegisterDataAsset<DropFeatureData>();
    registry.RegisterComponent<FiredBeamView>();
    registry.RegisterComponent<FiredView>();
    // The two GameplayLifetime types need different calls: the scope is a component, while its
    // Data counterpart is a data asset.
    registry.RegisterComponent<GameplayLifetimeScope>();
    registry.RegisterDataAsset<GameplayLifetimeData>();
    registry.RegisterDataAsset<EnergyServiceData>();
    registry.RegisterDataAsset<WeatherSystemData>();
    registry.RegisterDataAsset<StaminaSystemData>();
    registry.RegisterDataAsset<OxygenSystemData>();
    // Not a repeat of EnergyServiceData above: the two are separate types, and each needs its own
    // registration.
    registry.RegisterDataAsset<EnergySystemData>();
    registry.RegisterDataAsset<ReactionsSystemData>();
    registry.RegisterDataAsset<ScannerFeatureData>();
    registry.RegisterComponent<UIWalletView>();
    registry.RegisterComponent<WeatherView>();
    registry.RegisterComponent<LightingView>();
    registry.RegisterComponent<BackgroundSoundView>();
    registry.RegisterComponent<UITimeView>();
    registry.RegisterDataAsset<MissionSystemData>();
    // The UI view and the plain view of the mission system are distinct components; dropping
    // either line leaves that one unregistered.
    registry.RegisterComponent<UIMissionSystemView>();
    registry.RegisterComponent<MissionSystemView>();
    registry.RegisterDataAsset<ShopServiceData>();
    registry.RegisterDataAsset<ProgressionServiceData>();
    // The view of a single item is registered apart from the view named after the whole, and the
    // same goes for the inventory slot and the inventory further down.
    registry.RegisterComponent<RegressionItemView>();
    registry.RegisterComponent<RegressionView>();
    registry.RegisterDataAsset<TerminalFeatureData>();
    registry.RegisterComponent<TerminalView>();
    registry.RegisterComponent<TerminalItemsView>();
    registry.RegisterComponent<TerminalUpgradesView>();
    registry.RegisterComponent<ShopItemView>();
    registry.RegisterComponent<ProgressionItemView>();
    registry.RegisterComponent<TerminalAlertView>();
    registry.RegisterComponent<TerminalSpawnView>();
    registry.RegisterComponent<MarketView>();
    registry.RegisterComponent<UIPlayerAlertsView>();
    // The loot types show both kinds side by side: three data assets first, then three components.
    // The grouping only helps the reader.
    registry.RegisterDataAsset<LootSystemData>();
    registry.RegisterDataAsset<LootExperienceData>();
    registry.RegisterDataAsset<LootZoneData>();
    registry.RegisterComponent<LootSystemView>();
    registry.RegisterComponent<LootRadiusView>();
    registry.RegisterComponent<LootWeightView>();
    registry.RegisterComponent<AISystemView>();
    registry.RegisterComponent<AIWaypointsView>();
    registry.RegisterComponent<UIPlayerStatsView>();
    registry.RegisterComponent<UIPlayerDamageView>();
    registry.RegisterComponent<UIPlayerDeadView>();
    registry.RegisterComponent<UIPlayerInputView>();
    registry.RegisterComponent<UIPlayerInventorySlotView>();
    registry.RegisterComponent<UIPlayerInventoryView>();
    registry.RegisterDataAsset<StationFeatureData>();
    registry.RegisterComponent<StationView>();
}

}  // namespace game
