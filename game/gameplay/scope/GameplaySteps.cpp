/*
 * Holds the registration steps that game scopes share, one for each service, feature or system. A
 * step typically registers the tuning asset, the views found in the scene and the classes that use
 * them, and calls Bind where the class depends on the kind of game. AuthoritativeBindings supplies
 * part of those seams, and the scope fills in the rest before it runs the steps. InjectSceneUnits
 * belongs to a later moment: it needs the finished container's resolver. Entry points are run in
 * registration order, so a scope has to call the steps in the order it wants them to tick.
 */
#include "game/gameplay/scope/GameplaySteps.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/camera/RespawnView.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/core/camera/MainCameraPresenter.h"
#include "game/core/camera/MainCameraView.h"
#include "game/core/catalogue/BookDatabaseService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/catalogue/InventoryDatabaseService.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"
#include "game/core/review/CalendarService.h"
#include "game/core/review/ReviewService.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/selection/SelectionService.h"
#include "game/core/settings/GameSettingsService.h"
#include "game/core/settings/SettingsPresenter.h"
#include "game/core/settings/SettingsView.h"
#include "game/core/units/UnitFactories.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/ai/AIConditionsFactory.h"
#include "game/gameplay/ai/AISystem.h"
#include "game/gameplay/ai/AIWaypointsView.h"
#include "game/gameplay/analytics/GameAnalyticsService.h"
#include "game/gameplay/drop/ActionFeature.h"
#include "game/gameplay/drop/DropFeature.h"
#include "game/gameplay/drop/FlashlightToggle.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/fired/FiredFeature.h"
#include "game/gameplay/fired/FiredView.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/hud/UIPlayerAlertsPresenter.h"
#include "game/gameplay/hud/UIPlayerDamagePresenter.h"
#include "game/gameplay/hud/UIPlayerDeadView.h"
#include "game/gameplay/hud/UIPlayerInputPresenter.h"
#include "game/gameplay/hud/UIPlayerInventoryPresenter.h"
#include "game/gameplay/hud/UIPlayerStatsPresenter.h"
#include "game/gameplay/interaction/DoorToggle.h"
#include "game/gameplay/interaction/InteractionFeature.h"
#include "game/gameplay/lifecycle/LifecycleSystem.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/market/MarketFeature.h"
#include "game/gameplay/market/MarketPresenter.h"
#include "game/gameplay/mission/MissionPresenter.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/mission/MissionViews.h"
#include "game/gameplay/reactions/ReactionsSystem.h"
#include "game/gameplay/scanner/ScannerFeature.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/shop/UIRegressionPresenter.h"
#include "game/gameplay/station/StationFeature.h"
#include "game/gameplay/station/StationPresenter.h"
#include "game/gameplay/station/StationView.h"
#include "game/gameplay/terminal/TerminalAlertView.h"
#include "game/gameplay/terminal/TerminalFeature.h"
#include "game/gameplay/terminal/TerminalSpawner.h"
#include "game/gameplay/terminal/TerminalViews.h"
#include "game/gameplay/vitals/DamageSystem.h"
#include "game/gameplay/vitals/EnergySystem.h"
#include "game/gameplay/vitals/OxygenSystem.h"
#include "game/gameplay/vitals/OxygenatedZoneSystem.h"
#include "game/gameplay/vitals/StaminaSystem.h"
#include "game/gameplay/wallet/UIWalletPresenter.h"
#include "game/gameplay/wallet/UIWalletView.h"
#include "game/gameplay/wallet/WalletService.h"
#include "game/gameplay/weather/UITimePresenter.h"
#include "game/gameplay/weather/WeatherSystem.h"
#include "game/gameplay/weather/WeatherViews.h"

namespace game {

using engine::di::Lifetime;

namespace {

// Tells whether one of the object's ancestors is in the list. The search starts at the parent, so
// an object that is itself listed does not count as below itself. With a crate and a lamp inside
// it both listed, the lamp gives true and the crate, having no listed ancestor, gives false. Each
// level of the hierarchy costs one pass through the list.
bool IsBelowAny(const engine::GameObject& object, const std::vector<engine::GameObject*>& roots) {
    for (const engine::Transform* parent = object.GetTransform().GetParent(); parent;
         parent = parent->GetParent())
        if (std::find(roots.begin(), roots.end(), &parent->GetGameObject()) != roots.end()) return true;
    return false;
}

}  // namespace

// The factories for players, monsters, items, interactables and inventories are the same in each
// kind of game; those that build the characters' bodies are left to the seam.
void GameplaySteps::RegisterFactories() {
    _builder.Register<PlayerFactory>(Lifetime::Singleton);
    _builder.Register<MonsterFactory>(Lifetime::Singleton);
    _builder.Register<ItemFactory>(Lifetime::Singleton);
    _builder.Register<InteractableFactory>(Lifetime::Singleton);
    _builder.Register<InventoryFactory>(Lifetime::Singleton);
    Bind(_peer.characterFactories);
}

// The unit database is registered here although the units' tuning asset follows in
// RegisterUnitService. That works because nothing is resolved until the container is built.
void GameplaySteps::RegisterDatabases() {
    _builder.RegisterInstance<BookServiceData>(_data.bookServiceData.asset);
    _builder.RegisterInstance<InventoryServiceData>(_data.inventoryServiceData.asset);
    _builder.Register<BookDatabaseService>(Lifetime::Singleton);
    _builder.Register<InventoryDatabaseService>(Lifetime::Singleton);
    _builder.Register<UnitDatabaseService>(Lifetime::Singleton);
    _builder.Register<DatabaseService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterGameService() {
    _builder.Register<GameService>(Lifetime::Singleton);
    // The classes that run the round and decide its end come from the scope, next to the shared
    // GameService.
    Bind(_peer.gameFlow);
}

void GameplaySteps::RegisterReactionsService() { _builder.Register<ReactionsService>(Lifetime::Singleton); }

void GameplaySteps::RegisterUnitService() {
    _builder.RegisterInstance<UnitServiceData>(_data.unitServiceData.asset);
    _builder.Register<UnitService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterSurfaceService() {
    _builder.RegisterInstance<SurfacesServiceData>(_data.surfaceServiceData.asset);
    _builder.Register<SurfacesService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterInventoryService() { _builder.Register<InventoryService>(Lifetime::Singleton); }

void GameplaySteps::RegisterSelectionService() {
    // The highlight manager is made from a template, not looked up in the scene as the views are.
    // Reading the template from the tuning asset happens right here, so this step fails at once if
    // that asset is not loaded.
    _builder.RegisterComponentInNewTemplate<engine::render::HighlightManager>(
        _data.selectionServiceData->HighlightManager(), Lifetime::Singleton);
    // As an entry point it gets its ticks; AsSelf lets classes such as the scanner take the same
    // object in their constructors.
    _builder.RegisterEntryPoint<SelectionService>(Lifetime::Singleton).AsSelf();
}

void GameplaySteps::RegisterWalletService() {
    // A component taken from the hierarchy is not created by the container, so the scene has to
    // contain one. This goes for each view registered in this way below.
    _builder.RegisterComponentInHierarchy<UIWalletView>();
    _builder.Register<UIWalletPresenter>(Lifetime::Singleton);
    // The presenter above is shared, while the wallet behind it depends on who owns the money in
    // this kind of game.
    Bind(_peer.wallet);
}

void GameplaySteps::RegisterShopService() {
    _builder.RegisterInstance<ShopServiceData>(_data.shopServiceData.asset);
    _builder.Register<ShopService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterProgressionService() {
    _builder.RegisterInstance<ProgressionServiceData>(_data.progressionServiceData.asset);
    // The view and its presenter are registered with the progression service because they belong
    // to the same topic; the build callback creates the presenter.
    _builder.RegisterComponentInHierarchy<RegressionView>();
    _builder.Register<UIRegressionPresenter>(Lifetime::Singleton);
    _builder.Register<ProgressionService>(Lifetime::Singleton);
}

// The tuning is shared, and only the service that reads it is chosen by the seam.
void GameplaySteps::RegisterEnergyService() {
    _builder.RegisterInstance<EnergyServiceData>(_data.energyServiceData.asset);
    Bind(_peer.energy);
}

void GameplaySteps::RegisterPlacementService() {
    _builder.RegisterInstance<PlacementServiceData>(_data.placementServiceData.asset);
    _builder.Register<PlacementService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterGameAnalyticsService() {
    _builder.Register<GameAnalyticsService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterReviewService() { _builder.Register<ReviewService>(Lifetime::Singleton); }

void GameplaySteps::RegisterSettingsService() {
    _builder.RegisterComponentInHierarchy<SettingsView>();
    _builder.Register<SettingsPresenter>(Lifetime::Singleton);
    // Adds the scope's own settings presenter beside the shared one above, and does not replace
    // it.
    Bind(_peer.settingsPresenter);
    // Registered for its start phase and without AsSelf, unlike the selection service. It is the
    // first entry point to start when the scope keeps this step ahead of the local player's.
    _builder.RegisterEntryPoint<GameSettingsService>(Lifetime::Singleton);
}

void GameplaySteps::RegisterCalendarService() { _builder.Register<CalendarService>(Lifetime::Singleton); }

// Has no shared part: how an alert is paid for is up to the scope entirely.
void GameplaySteps::RegisterAlertPaymentService() { Bind(_peer.alertPayment); }

void GameplaySteps::RegisterScannerFeature() {
    _builder.RegisterInstance<ScannerFeatureData>(_data.scannerFeatureData.asset);
    // A plain singleton and no entry point: it works from the Scan press and its own routine, so
    // it needs no tick, but something has to resolve it once.
    _builder.Register<ScannerFeature>(Lifetime::Singleton);
}

void GameplaySteps::RegisterInteractionFeature() {
    // The feature decides when a door is used; the object that actually toggles it is bound by the
    // scope, so that a game with another owner of the doors can put its own there.
    Bind(_peer.doorToggle);
    _builder.Register<InteractionFeature>(Lifetime::Singleton);
}

void GameplaySteps::RegisterActionFeature() {
    _builder.Register<ActionFeature>(Lifetime::Singleton);
    // The same split as for the doors, here for the flashlight.
    Bind(_peer.flashlightToggle);
}

void GameplaySteps::RegisterDropFeature() {
    _builder.RegisterInstance<DropFeatureData>(_data.dropFeatureData.asset);
    _builder.Register<DropFeature>(Lifetime::Singleton);
}

void GameplaySteps::RegisterMarketFeature() {
    _builder.RegisterComponentInHierarchy<MarketView>();
    _builder.Register<MarketPresenter>(Lifetime::Singleton);
    // Binds the feature behind the shared view and presenter, under the interface that the build
    // callback resolves.
    Bind(_peer.market);
}

void GameplaySteps::RegisterStationFeature() {
    _builder.RegisterInstance<StationFeatureData>(_data.stationFeatureData.asset);
    _builder.RegisterComponentInHierarchy<StationView>();
    // The station's entry point is registered inside this binding, so the place of this call among
    // the steps sets when the station ticks.
    Bind(_peer.station);
}

void GameplaySteps::RegisterTerminalFeature() {
    _builder.RegisterInstance<TerminalFeatureData>(_data.terminalFeatureData.asset);
    _builder.RegisterComponentInHierarchy<TerminalView>();
    _builder.RegisterComponentInHierarchy<TerminalAlertView>();
    _builder.RegisterComponentInHierarchy<TerminalUpgradesView>();
    _builder.RegisterComponentInHierarchy<TerminalItemsView>();
    _builder.RegisterComponentInHierarchy<TerminalSpawnView>();
    // Spawning what the terminal sells is the one part of the terminal that varies between games;
    // the views, presenters and the feature itself are shared.
    Bind(_peer.terminalSpawner);
    _builder.Register<TerminalPresenter>(Lifetime::Singleton);
    _builder.Register<TerminalAlertPresenter>(Lifetime::Singleton);
    _builder.Register<TerminalUpgradesPresenter>(Lifetime::Singleton);
    _builder.Register<TerminalItemsPresenter>(Lifetime::Singleton);
    // Resolved by the build callback, which also brings up whichever of the presenters above it
    // depends on.
    _builder.Register<TerminalFeature>(Lifetime::Singleton);
}

// Gathers what belongs to the player at this machine: the camera, the HUD views with their
// presenters, the tuning and the player control. The HUD presenters are plain singletons and come
// into being through the build callback.
void GameplaySteps::RegisterLocalPlayer() {
    _builder.RegisterComponentInHierarchy<MainCameraView>();
    // Implements no phase of its own: the lifecycle system runs it as a finish tick.
    _builder.RegisterEntryPoint<MainCameraPresenter>(Lifetime::Singleton)
        .As<IOrderedFinishTickable>()
        .AsSelf();
    _builder.RegisterComponentInHierarchy<UIPlayerDamageView>();
    _builder.RegisterComponentInHierarchy<UIPlayerAlertsView>();
    _builder.RegisterComponentInHierarchy<UIPlayerDeadView>();
    _builder.RegisterComponentInHierarchy<UIPlayerInventoryView>();
    _builder.RegisterComponentInHierarchy<UIPlayerStatsView>();
    _builder.RegisterComponentInHierarchy<UIPlayerInputView>();
    _builder.RegisterComponentInHierarchy<RespawnView>();
    _builder.RegisterComponentInHierarchy<KPlayerCamera>();
    _builder.Register<UIPlayerDamagePresenter>(Lifetime::Singleton);
    _builder.Register<UIPlayerAlertsPresenter>(Lifetime::Singleton);
    // The death screen's view is shared, but its presenter is not, because what can follow a death
    // differs between the games.
    Bind(_peer.playerDeadPresenter);
    _builder.Register<UIPlayerInventoryPresenter>(Lifetime::Singleton);
    _builder.Register<UIPlayerStatsPresenter>(Lifetime::Singleton);
    _builder.Register<UIPlayerInputPresenter>(Lifetime::Singleton);
    _builder.RegisterInstance<PlayerRaycastData>(_data.playerRaycastData.asset);
    _builder.RegisterInstance<PlayerStatsData>(_data.playerStatsData.asset);
    _builder.RegisterInstance<PlayerAlertsData>(_data.playerAlertsData.asset);
    _builder.Register<KPlayerInteractionRaycast>(Lifetime::Singleton);
    Bind(_peer.playerFacade);
    // Registers the player control itself. In the single-player scope this is an entry point, so
    // its start and post-tick run at the place this step has in the order.
    Bind(_peer.localPlayer);
}

void GameplaySteps::RegisterFiredFeature() {
    _builder.RegisterInstance<FiredFeatureData>(_data.firedFeatureData.asset);
    _builder.RegisterComponentInHierarchy<FiredView>();
    _builder.Register<FiredFeature>(Lifetime::Singleton);
}

void GameplaySteps::RegisterOxygenSystem() {
    _builder.RegisterInstance<OxygenSystemData>(_data.oxygenSystemData.asset);
    // Needs no tick and is created by the build callback, whereas the oxygen system below is run
    // every frame as an entry point.
    _builder.Register<OxygenatedZoneSystem>(Lifetime::Singleton);
    _builder.RegisterEntryPoint<OxygenSystem>(Lifetime::Singleton);
}

void GameplaySteps::RegisterStaminaSystem() {
    _builder.RegisterInstance<StaminaSystemData>(_data.staminaSystemData.asset);
    // Takes its place in the tick order from the step: after oxygen and before energy, as the
    // single-player scope calls them.
    _builder.RegisterEntryPoint<StaminaSystem>(Lifetime::Singleton);
}

void GameplaySteps::RegisterEnergySystem() {
    _builder.RegisterInstance<EnergySystemData>(_data.energySystemData.asset);
    // Not to be confused with the energy service, which has its own asset and is registered much
    // earlier; this is the part that ticks.
    _builder.RegisterEntryPoint<EnergySystem>(Lifetime::Singleton);
}

void GameplaySteps::RegisterWeatherSystem() {
    _builder.RegisterComponentInHierarchy<UITimeView>();
    _builder.RegisterComponentInHierarchy<WeatherView>();
    _builder.RegisterComponentInHierarchy<LightingView>();
    _builder.RegisterComponentInHierarchy<BackgroundSoundView>();
    _builder.RegisterInstance<WeatherSystemData>(_data.weatherSystemData.asset);
    _builder.Register<UITimePresenter>(Lifetime::Singleton);
    // Lets a scope add weather classes that only its kind of game has, such as the single-player
    // pause system.
    Bind(_peer.weatherExtras);
    // AsSelf makes the ticking object available to other classes, which would otherwise reach it
    // only through its phases.
    _builder.RegisterEntryPoint<WeatherSystem>(Lifetime::Singleton).AsSelf();
}

void GameplaySteps::RegisterReactionsSystem() {
    _builder.RegisterInstance<ReactionsSystemData>(_data.reactionsSystemData.asset);
    // Separate from ReactionsService: the system has a tuning asset of its own and is created by
    // the build callback, while the service is there for the features that play reactions.
    _builder.Register<ReactionsSystem>(Lifetime::Singleton);
}

void GameplaySteps::RegisterDamageSystem() {
    // Bodies reach it through the seam (they sit below the gameplay systems).
    _builder.Register<DamageSystem>(Lifetime::Singleton).AsSelf().As<IDamageSystem>();
}

void GameplaySteps::RegisterAISystem() {
    _builder.RegisterComponentInHierarchy<AISystemView>();
    _builder.Register<AIConditionsFactory>(Lifetime::Singleton);
    // Ticks after the weather and before the loot in the single-player order.
    _builder.RegisterEntryPoint<AISystem>(Lifetime::Singleton).AsSelf();
}

void GameplaySteps::RegisterLootSystem() {
    _builder.RegisterInstance<LootSystemData>(_data.lootSystemData.asset);
    _builder.RegisterComponentInHierarchy<LootSystemView>();
    _builder.RegisterEntryPoint<LootSystem>(Lifetime::Singleton).AsSelf();
}

void GameplaySteps::RegisterMissionSystem() {
    _builder.RegisterInstance<MissionSystemData>(_data.missionSystemData.asset);
    _builder.RegisterComponentInHierarchy<UIMissionSystemView>();
    _builder.RegisterComponentInHierarchy<MissionSystemView>();
    _builder.Register<MissionPresenter>(Lifetime::Singleton);
    // The mission views and presenter are shared; the system that drives them is supplied by the
    // seam.
    Bind(_peer.missionSystem);
}

void GameplaySteps::RegisterLifecycleSystem() {
    // Runs the objects that other steps registered as ordered ticks: first the post-late ones,
    // KPlayer among them, then the finish ticks, where the camera presenter sits. The camera thus
    // gets its turn after the player in the same frame.
    _builder.RegisterEntryPoint<LifecycleSystem>(Lifetime::Singleton);
}

// Gives the bindings for a game that keeps its state itself: wallet, energy, doors, flashlight,
// market, station, terminal spawner and missions. The result is only half filled. Character
// factories, game flow, settings, alert payment, death screen, player facade, local player and
// weather extras remain for the calling scope to set.
GameplayPeerBindings GameplaySteps::AuthoritativeBindings() {
    using Builder = engine::di::ContainerBuilder;
    GameplayPeerBindings peer;
    // All three interfaces resolve to one wallet, so a change made through one of them is seen
    // through the others.
    peer.wallet = [](Builder& builder) {
        builder.Register<WalletService>(Lifetime::Singleton)
            .As<IWalletService, IWalletServiceData, IWalletServiceReset>();
    };
    peer.energy = [](Builder& builder) {
        // Split into two interfaces over the same object, like the wallet's.
        builder.Register<EnergyService>(Lifetime::Singleton).As<IEnergyService, IEnergyServiceData>();
    };
    peer.doorToggle = [](Builder& builder) {
        builder.Register<DoorToggle>(Lifetime::Singleton).As<IDoorToggle>();
    };
    peer.flashlightToggle = [](Builder& builder) {
        builder.Register<FlashlightToggle>(Lifetime::Singleton).As<IFlashlightToggle>();
    };
    peer.market = [](Builder& builder) {
        builder.Register<MarketFeature>(Lifetime::Singleton).As<IMarketFeature>();
    };
    peer.station = [](Builder& builder) {
        builder.Register<StationPresenter>(Lifetime::Singleton).As<IStationPresenter>();
        // Also as itself: the program's report follows its door state.
        builder.RegisterEntryPoint<StationFeature>(Lifetime::Singleton).As<IStationFeature>().AsSelf();
    };
    peer.terminalSpawner = [](Builder& builder) {
        builder.Register<TerminalSpawner>(Lifetime::Singleton).As<ITerminalSpawner>();
    };
    // Bound under its own class, since the build callback asks for MissionSystem directly.
    peer.missionSystem = [](Builder& builder) { builder.Register<MissionSystem>(Lifetime::Singleton); };
    return peer;
}

// Works in two passes. The first collects the units of the whole scene and the second injects
// them, because whether a unit is nested can be told only once the outer units are known as well.
void GameplaySteps::InjectSceneUnits(const engine::Scene& scene, engine::di::IObjectResolver& resolver) {
    std::vector<engine::GameObject*> units;
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        // A fresh list for each root, so that the units of one root are not added again with the
        // next.
        std::vector<UnitView*> views;
        root->GetComponentsInChildren<UnitView>(views);
        for (UnitView* view : views) units.push_back(&view->GetGameObject());
    }
    for (engine::GameObject* unit : units) {
        // A unit nested in another is injected with its outer unit's object, not twice.
        if (IsBelowAny(*unit, units)) continue;
        // Caught for each unit, so one that cannot be injected leaves the remaining units and the
        // rest of the build callback unaffected.
        try {
            resolver.InjectGameObject(*unit);
        } catch (...) {
            engine::LogCurrentException("[GameplayLifetimeScope] Injecting the unit '" + unit->GetName() +
                                        "'");
        }
    }
}

}  // namespace game
