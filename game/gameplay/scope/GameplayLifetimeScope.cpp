#include "game/gameplay/scope/GameplayLifetimeScope.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/camera/RespawnView.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/player/KPlayer.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/SinglePlayerFacade.h"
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
#include "game/gameplay/flow/SingleGameFlowService.h"
#include "game/gameplay/flow/SingleGameOverService.h"
#include "game/gameplay/flow/SinglePlayerSettingsPresenter.h"
#include "game/gameplay/flow/SingleSpawnService.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/game/GameService.h"
#include "game/gameplay/hud/UIPlayerAlertsPresenter.h"
#include "game/gameplay/hud/UIPlayerDamagePresenter.h"
#include "game/gameplay/hud/UIPlayerDeadPresenter.h"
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
#include "game/gameplay/payment/AlertAdvertsPaymentService.h"
#include "game/gameplay/reactions/ReactionsSystem.h"
#include "game/gameplay/scanner/ScannerFeature.h"
#include "game/gameplay/scope/GameplayPresenter.h"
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
#include "game/gameplay/weather/WeatherPauseSystem.h"
#include "game/gameplay/weather/WeatherSystem.h"
#include "game/gameplay/weather/WeatherViews.h"

namespace game {

using engine::di::Lifetime;

namespace {

// One object of the build callback's list: made now, or logged so that the others still are.
template <class T>
void Eager(engine::di::IObjectResolver& resolver) {
    try {
        resolver.Resolve<T>();
    } catch (...) {
        engine::LogCurrentException("[GameplayLifetimeScope] Creating " + engine::di::TypeName<T>());
    }
}

bool IsBelowAny(const engine::GameObject& object, const std::vector<engine::GameObject*>& roots) {
    for (const engine::Transform* parent = object.GetTransform().GetParent(); parent;
         parent = parent->GetParent())
        if (std::find(roots.begin(), roots.end(), &parent->GetGameObject()) != roots.end()) return true;
    return false;
}

}  // namespace

void GameplayLifetimeScope::Configure(engine::di::ContainerBuilder& builder) {
    if (!data.asset)
        throw engine::InvalidOperationException("GameplayLifetimeScope has no GameplayLifetimeData");
    builder.RegisterBuildCallback(
        [this](engine::di::IObjectResolver& resolver) { OnBuildCallback(resolver); });
    RegisterScopePresenter(builder);
    RegisterFactories(builder);
    RegisterDatabases(builder);
    RegisterGameService(builder);
    RegisterReactionsService(builder);
    RegisterUnitService(builder);
    RegisterSurfaceService(builder);
    RegisterInventoryService(builder);
    RegisterSelectionService(builder);
    RegisterWalletService(builder);
    RegisterShopService(builder);
    RegisterProgressionService(builder);
    RegisterEnergyService(builder);
    RegisterSpawnService(builder);
    RegisterPlacementService(builder);
    RegisterGameAnalyticsService(builder);
    RegisterStorageService(builder);
    RegisterReviewService(builder);
    RegisterSettingsService(builder);
    RegisterCalendarService(builder);
    RegisterAlertPaymentService(builder);
    RegisterScannerFeature(builder);
    RegisterInteractionFeature(builder);
    RegisterActionFeature(builder);
    RegisterDropFeature(builder);
    RegisterMarketFeature(builder);
    RegisterStationFeature(builder);
    RegisterTerminalFeature(builder);
    RegisterLocalPlayer(builder);
    RegisterFiredFeature(builder);
    RegisterOxygenSystem(builder);
    RegisterStaminaSystem(builder);
    RegisterEnergySystem(builder);
    RegisterWeatherSystem(builder);
    RegisterReactionsSystem(builder);
    RegisterDamageSystem(builder);
    RegisterAISystem(builder);
    RegisterLootSystem(builder);
    RegisterMissionSystem(builder);
    RegisterLifecycleSystem(builder);
}

void GameplayLifetimeScope::OnBuildCallback(engine::di::IObjectResolver& resolver) {
    InjectSceneUnits(resolver);
    // Each exists, and has subscribed to what it listens to, before the first frame. A resolve
    // makes the dependencies that do not exist yet first, so some come earlier than their line.
    Eager<UIPlayerDamagePresenter>(resolver);
    Eager<UIPlayerAlertsPresenter>(resolver);
    Eager<IPlayerDeadPresenter>(resolver);
    Eager<UIPlayerInventoryPresenter>(resolver);
    Eager<UIPlayerStatsPresenter>(resolver);
    // Also makes the action feature, its dependency, so that the Action press works.
    Eager<UIPlayerInputPresenter>(resolver);
    Eager<UIWalletPresenter>(resolver);
    Eager<UIRegressionPresenter>(resolver);
    Eager<SinglePlayerSettingsPresenter>(resolver);
    Eager<ScannerFeature>(resolver);
    Eager<InteractionFeature>(resolver);
    Eager<IMarketFeature>(resolver);
    Eager<DropFeature>(resolver);
    Eager<TerminalFeature>(resolver);
    Eager<OxygenatedZoneSystem>(resolver);
    Eager<ReactionsSystem>(resolver);
    Eager<MissionSystem>(resolver);
    Eager<DamageSystem>(resolver);
    Eager<GameAnalyticsService>(resolver);
    Eager<FiredFeature>(resolver);
    Eager<SingleGameOverService>(resolver);
    Eager<SingleGameFlowService>(resolver);
    Eager<ReviewService>(resolver);
    Eager<GameplayPresenter>(resolver);
    Eager<WeatherPauseSystem>(resolver);
}

void GameplayLifetimeScope::InjectSceneUnits(engine::di::IObjectResolver& resolver) {
    std::vector<engine::GameObject*> units;
    for (engine::GameObject* root : GetGameObject().GetScene()->GetRootGameObjects()) {
        std::vector<UnitView*> views;
        root->GetComponentsInChildren<UnitView>(views);
        for (UnitView* view : views) units.push_back(&view->GetGameObject());
    }
    for (engine::GameObject* unit : units) {
        // A unit nested in another is injected with its outer unit's object, not twice.
        if (IsBelowAny(*unit, units)) continue;
        try {
            resolver.InjectGameObject(*unit);
        } catch (...) {
            engine::LogCurrentException("[GameplayLifetimeScope] Injecting the unit '" + unit->GetName() +
                                        "'");
        }
    }
}

void GameplayLifetimeScope::RegisterScopePresenter(engine::di::ContainerBuilder& builder) {
    builder.Register<GameplayPresenter>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterFactories(engine::di::ContainerBuilder& builder) {
    builder.Register<PlayerFactory>(Lifetime::Singleton);
    builder.Register<MonsterFactory>(Lifetime::Singleton);
    builder.Register<ItemFactory>(Lifetime::Singleton);
    builder.Register<InteractableFactory>(Lifetime::Singleton);
    builder.Register<InventoryFactory>(Lifetime::Singleton);
    builder
        .RegisterFactory<PlayerCharacterSinglePlayerFactory>(
            [](engine::di::IObjectResolver& resolver) {
                return std::make_shared<PlayerCharacterSinglePlayerFactory>(
                    resolver.Resolve<UnitService>(), resolver.Resolve<InventoryService>(),
                    resolver.Resolve<ReactionsService>(), resolver.Resolve<SurfacesService>());
            },
            Lifetime::Singleton)
        .As<IPlayerCharacterFactory>();
    builder.Register<AICharacterSinglePlayerFactory>(Lifetime::Singleton).AsSelf().As<IAICharacterFactory>();
}

void GameplayLifetimeScope::RegisterDatabases(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<BookServiceData>(data->bookServiceData.asset);
    builder.RegisterInstance<InventoryServiceData>(data->inventoryServiceData.asset);
    builder.Register<BookDatabaseService>(Lifetime::Singleton);
    builder.Register<InventoryDatabaseService>(Lifetime::Singleton);
    builder.Register<UnitDatabaseService>(Lifetime::Singleton);
    builder.Register<DatabaseService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterGameService(engine::di::ContainerBuilder& builder) {
    builder.Register<GameService>(Lifetime::Singleton);
    builder.Register<SingleGameFlowService>(Lifetime::Singleton);
    builder.Register<SingleGameOverService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterReactionsService(engine::di::ContainerBuilder& builder) {
    builder.Register<ReactionsService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterUnitService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<UnitServiceData>(data->unitServiceData.asset);
    builder.Register<UnitService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterSurfaceService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<SurfacesServiceData>(data->surfaceServiceData.asset);
    builder.Register<SurfacesService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterInventoryService(engine::di::ContainerBuilder& builder) {
    builder.Register<InventoryService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterSelectionService(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInNewTemplate<engine::render::HighlightManager>(
        data->selectionServiceData->HighlightManager(), Lifetime::Singleton);
    builder.RegisterEntryPoint<SelectionService>(Lifetime::Singleton).AsSelf();
}

void GameplayLifetimeScope::RegisterWalletService(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<UIWalletView>();
    builder.Register<UIWalletPresenter>(Lifetime::Singleton);
    builder.Register<WalletService>(Lifetime::Singleton)
        .As<IWalletService, IWalletServiceData, IWalletServiceReset>();
}

void GameplayLifetimeScope::RegisterShopService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<ShopServiceData>(data->shopServiceData.asset);
    builder.Register<ShopService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterProgressionService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<ProgressionServiceData>(data->progressionServiceData.asset);
    builder.RegisterComponentInHierarchy<RegressionView>();
    builder.Register<UIRegressionPresenter>(Lifetime::Singleton);
    builder.Register<ProgressionService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterEnergyService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<EnergyServiceData>(data->energyServiceData.asset);
    builder.Register<EnergyService>(Lifetime::Singleton).As<IEnergyService, IEnergyServiceData>();
}

void GameplayLifetimeScope::RegisterSpawnService(engine::di::ContainerBuilder& builder) {
    builder.Register<SingleSpawnService>(Lifetime::Singleton).As<ISpawnService, IDespawnService>();
}

void GameplayLifetimeScope::RegisterPlacementService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<PlacementServiceData>(data->placementServiceData.asset);
    builder.Register<PlacementService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterGameAnalyticsService(engine::di::ContainerBuilder& builder) {
    builder.Register<GameAnalyticsService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterStorageService(engine::di::ContainerBuilder& builder) {
    builder.Register<SingleStorageService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterReviewService(engine::di::ContainerBuilder& builder) {
    builder.Register<ReviewService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterSettingsService(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<SettingsView>();
    builder.Register<SettingsPresenter>(Lifetime::Singleton);
    builder.Register<SinglePlayerSettingsPresenter>(Lifetime::Singleton);
    builder.RegisterEntryPoint<GameSettingsService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterCalendarService(engine::di::ContainerBuilder& builder) {
    builder.Register<CalendarService>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterAlertPaymentService(engine::di::ContainerBuilder& builder) {
    builder.Register<AlertAdvertsPaymentService>(Lifetime::Singleton).As<IAlertPaymentService>();
}

void GameplayLifetimeScope::RegisterScannerFeature(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<ScannerFeatureData>(data->scannerFeatureData.asset);
    builder.Register<ScannerFeature>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterInteractionFeature(engine::di::ContainerBuilder& builder) {
    builder.Register<DoorToggle>(Lifetime::Singleton).As<IDoorToggle>();
    builder.Register<InteractionFeature>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterActionFeature(engine::di::ContainerBuilder& builder) {
    builder.Register<ActionFeature>(Lifetime::Singleton);
    builder.Register<FlashlightToggle>(Lifetime::Singleton).As<IFlashlightToggle>();
}

void GameplayLifetimeScope::RegisterDropFeature(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<DropFeatureData>(data->dropFeatureData.asset);
    builder.Register<DropFeature>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterMarketFeature(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<MarketView>();
    builder.Register<MarketPresenter>(Lifetime::Singleton);
    builder.Register<MarketFeature>(Lifetime::Singleton).As<IMarketFeature>();
}

void GameplayLifetimeScope::RegisterStationFeature(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<StationFeatureData>(data->stationFeatureData.asset);
    builder.RegisterComponentInHierarchy<StationView>();
    builder.Register<StationPresenter>(Lifetime::Singleton).As<IStationPresenter>();
    builder.RegisterEntryPoint<StationFeature>(Lifetime::Singleton).As<IStationFeature>().AsSelf();
}

void GameplayLifetimeScope::RegisterTerminalFeature(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<TerminalFeatureData>(data->terminalFeatureData.asset);
    builder.RegisterComponentInHierarchy<TerminalView>();
    builder.RegisterComponentInHierarchy<TerminalAlertView>();
    builder.RegisterComponentInHierarchy<TerminalUpgradesView>();
    builder.RegisterComponentInHierarchy<TerminalItemsView>();
    builder.RegisterComponentInHierarchy<TerminalSpawnView>();
    builder.Register<TerminalSpawner>(Lifetime::Singleton).As<ITerminalSpawner>();
    builder.Register<TerminalPresenter>(Lifetime::Singleton);
    builder.Register<TerminalAlertPresenter>(Lifetime::Singleton);
    builder.Register<TerminalUpgradesPresenter>(Lifetime::Singleton);
    builder.Register<TerminalItemsPresenter>(Lifetime::Singleton);
    builder.Register<TerminalFeature>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterLocalPlayer(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<MainCameraView>();
    // Implements no phase of its own: the lifecycle system runs it as a finish tick.
    builder.RegisterEntryPoint<MainCameraPresenter>(Lifetime::Singleton)
        .As<IOrderedFinishTickable>()
        .AsSelf();
    builder.RegisterComponentInHierarchy<UIPlayerDamageView>();
    builder.RegisterComponentInHierarchy<UIPlayerAlertsView>();
    builder.RegisterComponentInHierarchy<UIPlayerDeadView>();
    builder.RegisterComponentInHierarchy<UIPlayerInventoryView>();
    builder.RegisterComponentInHierarchy<UIPlayerStatsView>();
    builder.RegisterComponentInHierarchy<UIPlayerInputView>();
    builder.RegisterComponentInHierarchy<RespawnView>();
    builder.RegisterComponentInHierarchy<KPlayerCamera>();
    builder.Register<UIPlayerDamagePresenter>(Lifetime::Singleton);
    builder.Register<UIPlayerAlertsPresenter>(Lifetime::Singleton);
    // The online game binds its own death screen to the same interface.
    builder.Register<UIPlayerDeadPresenter>(Lifetime::Singleton).As<IPlayerDeadPresenter>();
    builder.Register<UIPlayerInventoryPresenter>(Lifetime::Singleton);
    builder.Register<UIPlayerStatsPresenter>(Lifetime::Singleton);
    builder.Register<UIPlayerInputPresenter>(Lifetime::Singleton);
    builder.RegisterInstance<PlayerRaycastData>(data->playerRaycastData.asset);
    builder.RegisterInstance<PlayerStatsData>(data->playerStatsData.asset);
    builder.RegisterInstance<PlayerAlertsData>(data->playerAlertsData.asset);
    builder.Register<KPlayerInteractionRaycast>(Lifetime::Singleton);
    builder.Register<SinglePlayerFacade>(Lifetime::Singleton).As<IPlayerFacade>();
    auto kplayer = builder.RegisterEntryPoint<KPlayer>(Lifetime::Singleton);
    kplayer.As<ILocalPlayer, IOrderedPostLateTickable>().AsSelf();
    if (std::shared_ptr<PlayerCharacterView> view = playerView.Lock()) kplayer.WithParameter(view);
}

void GameplayLifetimeScope::RegisterFiredFeature(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<FiredFeatureData>(data->firedFeatureData.asset);
    builder.RegisterComponentInHierarchy<FiredView>();
    builder.Register<FiredFeature>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterOxygenSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<OxygenSystemData>(data->oxygenSystemData.asset);
    builder.Register<OxygenatedZoneSystem>(Lifetime::Singleton);
    builder.RegisterEntryPoint<OxygenSystem>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterStaminaSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<StaminaSystemData>(data->staminaSystemData.asset);
    builder.RegisterEntryPoint<StaminaSystem>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterEnergySystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<EnergySystemData>(data->energySystemData.asset);
    builder.RegisterEntryPoint<EnergySystem>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterWeatherSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<UITimeView>();
    builder.RegisterComponentInHierarchy<WeatherView>();
    builder.RegisterComponentInHierarchy<LightingView>();
    builder.RegisterComponentInHierarchy<BackgroundSoundView>();
    builder.RegisterInstance<WeatherSystemData>(data->weatherSystemData.asset);
    builder.Register<UITimePresenter>(Lifetime::Singleton);
    builder.Register<WeatherPauseSystem>(Lifetime::Singleton);
    builder.RegisterEntryPoint<WeatherSystem>(Lifetime::Singleton).AsSelf();
}

void GameplayLifetimeScope::RegisterReactionsSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<ReactionsSystemData>(data->reactionsSystemData.asset);
    builder.Register<ReactionsSystem>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterDamageSystem(engine::di::ContainerBuilder& builder) {
    // Bodies reach it through the seam (they sit below the gameplay systems).
    builder.Register<DamageSystem>(Lifetime::Singleton).AsSelf().As<IDamageSystem>();
}

void GameplayLifetimeScope::RegisterAISystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInHierarchy<AISystemView>();
    builder.Register<AIConditionsFactory>(Lifetime::Singleton);
    builder.RegisterEntryPoint<AISystem>(Lifetime::Singleton).AsSelf();
}

void GameplayLifetimeScope::RegisterLootSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<LootSystemData>(data->lootSystemData.asset);
    builder.RegisterComponentInHierarchy<LootSystemView>();
    builder.RegisterEntryPoint<LootSystem>(Lifetime::Singleton).AsSelf();
}

void GameplayLifetimeScope::RegisterMissionSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<MissionSystemData>(data->missionSystemData.asset);
    builder.RegisterComponentInHierarchy<UIMissionSystemView>();
    builder.RegisterComponentInHierarchy<MissionSystemView>();
    builder.Register<MissionPresenter>(Lifetime::Singleton);
    builder.Register<MissionSystem>(Lifetime::Singleton);
}

void GameplayLifetimeScope::RegisterLifecycleSystem(engine::di::ContainerBuilder& builder) {
    builder.RegisterEntryPoint<LifecycleSystem>(Lifetime::Singleton);
}

}  // namespace game
