#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/di/LifetimeScope.h"
#include "engine/scene/Ref.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/gameplay/scope/GameplayLifetimeData.h"

namespace game {

// The single-player game scene's scope, a child of the root scope. Its registrations run in a
// fixed order of steps (one function each, below, in the order Configure calls them); the build
// callback, registered first, injects the units placed in the scene and then creates what must
// exist from the start. Entry points run, within each phase, in the order they are registered:
//   start      GameSettingsService, KPlayer
//   tick       SelectionService, StationFeature, OxygenSystem, StaminaSystem, EnergySystem,
//              WeatherSystem, AISystem, LootSystem
//   post-tick  KPlayer
//   post-late  LifecycleSystem (the ordered post-late ticks, then the finish ticks)
// and everything disposable the scope made is disposed with it, in reverse creation order.
class GameplayLifetimeScope : public engine::di::LifetimeScope {
public:
    engine::AssetRef<GameplayLifetimeData> data;
    // The local player's body in the scene, which the player control drives.
    engine::Ref<PlayerCharacterView> playerView;

    ENGINE_FIELDS_DERIVED(GameplayLifetimeScope, engine::di::LifetimeScope, data, playerView)

    // Injects the scene's units, then resolves the objects that must exist before the first
    // frame, in their order; one that cannot be made is logged and the rest still are.
    void OnBuildCallback(engine::di::IObjectResolver& resolver);

protected:
    void Configure(engine::di::ContainerBuilder& builder) override;

private:
    void InjectSceneUnits(engine::di::IObjectResolver& resolver);

    void RegisterScopePresenter(engine::di::ContainerBuilder& builder);
    void RegisterFactories(engine::di::ContainerBuilder& builder);
    void RegisterDatabases(engine::di::ContainerBuilder& builder);
    void RegisterGameService(engine::di::ContainerBuilder& builder);
    void RegisterReactionsService(engine::di::ContainerBuilder& builder);
    void RegisterUnitService(engine::di::ContainerBuilder& builder);
    void RegisterSurfaceService(engine::di::ContainerBuilder& builder);
    void RegisterInventoryService(engine::di::ContainerBuilder& builder);
    void RegisterSelectionService(engine::di::ContainerBuilder& builder);
    void RegisterWalletService(engine::di::ContainerBuilder& builder);
    void RegisterShopService(engine::di::ContainerBuilder& builder);
    void RegisterProgressionService(engine::di::ContainerBuilder& builder);
    void RegisterEnergyService(engine::di::ContainerBuilder& builder);
    void RegisterSpawnService(engine::di::ContainerBuilder& builder);
    void RegisterPlacementService(engine::di::ContainerBuilder& builder);
    void RegisterGameAnalyticsService(engine::di::ContainerBuilder& builder);
    void RegisterStorageService(engine::di::ContainerBuilder& builder);
    void RegisterReviewService(engine::di::ContainerBuilder& builder);
    void RegisterSettingsService(engine::di::ContainerBuilder& builder);
    void RegisterCalendarService(engine::di::ContainerBuilder& builder);
    void RegisterAlertPaymentService(engine::di::ContainerBuilder& builder);
    void RegisterScannerFeature(engine::di::ContainerBuilder& builder);
    void RegisterInteractionFeature(engine::di::ContainerBuilder& builder);
    void RegisterActionFeature(engine::di::ContainerBuilder& builder);
    void RegisterDropFeature(engine::di::ContainerBuilder& builder);
    void RegisterMarketFeature(engine::di::ContainerBuilder& builder);
    void RegisterStationFeature(engine::di::ContainerBuilder& builder);
    void RegisterTerminalFeature(engine::di::ContainerBuilder& builder);
    void RegisterLocalPlayer(engine::di::ContainerBuilder& builder);
    void RegisterFiredFeature(engine::di::ContainerBuilder& builder);
    void RegisterOxygenSystem(engine::di::ContainerBuilder& builder);
    void RegisterStaminaSystem(engine::di::ContainerBuilder& builder);
    void RegisterEnergySystem(engine::di::ContainerBuilder& builder);
    void RegisterWeatherSystem(engine::di::ContainerBuilder& builder);
    void RegisterReactionsSystem(engine::di::ContainerBuilder& builder);
    void RegisterDamageSystem(engine::di::ContainerBuilder& builder);
    void RegisterAISystem(engine::di::ContainerBuilder& builder);
    void RegisterLootSystem(engine::di::ContainerBuilder& builder);
    void RegisterMissionSystem(engine::di::ContainerBuilder& builder);
    void RegisterLifecycleSystem(engine::di::ContainerBuilder& builder);
};

}  // namespace game
