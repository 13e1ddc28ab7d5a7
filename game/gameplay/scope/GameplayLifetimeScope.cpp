/*
 * Builds the container of the single-player scene in two phases. Configure only declares: it walks
 * the shared steps and this scope's own ones in a fixed order, passing in a set of bindings that
 * fill the seams with single-player classes. Once the container is built, the callback registered
 * at the start of Configure injects the scene's units and resolves a fixed list of objects, so
 * that those which only listen to events exist without anyone asking for them. The order of the
 * steps decides the tick order, while the order of the callback's list decides the creation order.
 */
#include "game/gameplay/scope/GameplayLifetimeScope.h"

#include <memory>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/player/KPlayer.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/SinglePlayerFacade.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"
#include "game/core/review/ReviewService.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/analytics/GameAnalyticsService.h"
#include "game/gameplay/drop/DropFeature.h"
#include "game/gameplay/fired/FiredFeature.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/flow/SingleGameFlowService.h"
#include "game/gameplay/flow/SingleGameOverService.h"
#include "game/gameplay/flow/SinglePlayerSettingsPresenter.h"
#include "game/gameplay/flow/SingleSpawnService.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/hud/UIPlayerAlertsPresenter.h"
#include "game/gameplay/hud/UIPlayerDamagePresenter.h"
#include "game/gameplay/hud/UIPlayerDeadPresenter.h"
#include "game/gameplay/hud/UIPlayerInputPresenter.h"
#include "game/gameplay/hud/UIPlayerInventoryPresenter.h"
#include "game/gameplay/hud/UIPlayerStatsPresenter.h"
#include "game/gameplay/interaction/InteractionFeature.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/market/MarketFeature.h"
#include "game/gameplay/market/MarketPresenter.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/payment/AlertAdvertsPaymentService.h"
#include "game/gameplay/reactions/ReactionsSystem.h"
#include "game/gameplay/scanner/ScannerFeature.h"
#include "game/gameplay/scope/GameplayPresenter.h"
#include "game/gameplay/shop/UIRegressionPresenter.h"
#include "game/gameplay/station/StationFeature.h"
#include "game/gameplay/terminal/TerminalFeature.h"
#include "game/gameplay/vitals/DamageSystem.h"
#include "game/gameplay/vitals/OxygenatedZoneSystem.h"
#include "game/gameplay/wallet/UIWalletPresenter.h"
#include "game/gameplay/weather/WeatherPauseSystem.h"

namespace game {

using engine::di::Lifetime;

namespace {

// One object of the build callback's list: made now, or logged so that the others still are.
template <class T>
void Eager(engine::di::IObjectResolver& resolver) {
    // The resolved object is dropped at once; it lives on because what the callback asks for is
    // registered as a singleton, which the container keeps.
    try {
        resolver.Resolve<T>();
    } catch (...) {
        // Has to be called inside the handler, since it reports the exception being handled. The
        // type name is the one asked for, so a failure deep in a dependency shows up under the
        // entry of the list that needed it.
        engine::LogCurrentException("[GameplayLifetimeScope] Creating " + engine::di::TypeName<T>());
    }
}

}  // namespace

// Nothing is created by these lines, so a step may register a class before the step that registers
// its dependencies. What the order does fix is the entry points: moving the station step below the
// oxygen step, for example, would make oxygen tick before the station in each frame.
void GameplayLifetimeScope::Configure(engine::di::ContainerBuilder& builder) {
    // Checked before anything is registered, because the steps are handed the dereferenced asset.
    // It covers this reference alone, not the ones inside the asset.
    if (!data.asset)
        throw engine::InvalidOperationException("GameplayLifetimeScope has no GameplayLifetimeData");
    // The lambda keeps a pointer to the scope because the callback needs the scope's own scene to
    // find the units.
    builder.RegisterBuildCallback(
        [this](engine::di::IObjectResolver& resolver) { OnBuildCallback(resolver); });
    // A named local rather than a temporary, so that the bindings live until the last step has
    // called its own.
    const GameplayPeerBindings peer = SinglePlayerBindings();
    GameplaySteps steps(builder, *data, peer);
    RegisterScopePresenter(builder);
    steps.RegisterFactories();
    steps.RegisterDatabases();
    steps.RegisterGameService();
    steps.RegisterReactionsService();
    steps.RegisterUnitService();
    steps.RegisterSurfaceService();
    steps.RegisterInventoryService();
    // The first step with a ticking entry point, so selection ticks ahead of the station, the
    // vitals, the weather, the AI and the loot.
    steps.RegisterSelectionService();
    steps.RegisterWalletService();
    steps.RegisterShopService();
    steps.RegisterProgressionService();
    steps.RegisterEnergyService();
    RegisterSpawnService(builder);
    steps.RegisterPlacementService();
    steps.RegisterGameAnalyticsService();
    RegisterStorageService(builder);
    steps.RegisterReviewService();
    steps.RegisterSettingsService();
    steps.RegisterCalendarService();
    steps.RegisterAlertPaymentService();
    steps.RegisterScannerFeature();
    steps.RegisterInteractionFeature();
    steps.RegisterActionFeature();
    steps.RegisterDropFeature();
    steps.RegisterMarketFeature();
    steps.RegisterStationFeature();
    steps.RegisterTerminalFeature();
    // Registers KPlayer through the seam bound below, after the settings service, and so it also
    // starts after it.
    steps.RegisterLocalPlayer();
    steps.RegisterFiredFeature();
    steps.RegisterOxygenSystem();
    steps.RegisterStaminaSystem();
    steps.RegisterEnergySystem();
    steps.RegisterWeatherSystem();
    steps.RegisterReactionsSystem();
    steps.RegisterDamageSystem();
    steps.RegisterAISystem();
    steps.RegisterLootSystem();
    steps.RegisterMissionSystem();
    steps.RegisterLifecycleSystem();
}

// Starts from the shared authoritative set and fills the seams which that set leaves empty; the
// two do not overlap, so nothing is overwritten. Each binding is a function that runs later, when
// the step owning the seam reaches it, and its registrations land at that place in the order.
GameplayPeerBindings GameplayLifetimeScope::SinglePlayerBindings() {
    using Builder = engine::di::ContainerBuilder;
    GameplayPeerBindings peer = GameplaySteps::AuthoritativeBindings();
    peer.characterFactories = [](Builder& builder) {
        builder.Register<PlayerCharacterSinglePlayerFactory>(Lifetime::Singleton)
            .As<IPlayerCharacterFactory>();
        builder.Register<AICharacterSinglePlayerFactory>(Lifetime::Singleton).As<IAICharacterFactory>();
    };
    peer.gameFlow = [](Builder& builder) {
        builder.Register<SingleGameFlowService>(Lifetime::Singleton);
        builder.Register<SingleGameOverService>(Lifetime::Singleton);
    };
    // Registered under its own class, which is how the build callback asks for it.
    peer.settingsPresenter = [](Builder& builder) {
        builder.Register<SinglePlayerSettingsPresenter>(Lifetime::Singleton);
    };
    peer.alertPayment = [](Builder& builder) {
        builder.Register<AlertAdvertsPaymentService>(Lifetime::Singleton).As<IAlertPaymentService>();
    };
    // The online game binds its own death screen to the same interface.
    peer.playerDeadPresenter = [](Builder& builder) {
        builder.Register<UIPlayerDeadPresenter>(Lifetime::Singleton).As<IPlayerDeadPresenter>();
    };
    peer.playerFacade = [](Builder& builder) {
        builder.Register<SinglePlayerFacade>(Lifetime::Singleton).As<IPlayerFacade>();
    };
    // Captures the scope, unlike the other bindings, because the player's body is read from it
    // when the step runs. That happens inside Configure, while the scope is alive.
    peer.localPlayer = [this](Builder& builder) {
        // One KPlayer serves as an entry point, as the local player other classes ask for, and as
        // one of the ordered post-late ticks that the lifecycle system runs.
        auto kplayer = builder.RegisterEntryPoint<KPlayer>(Lifetime::Singleton);
        kplayer.As<ILocalPlayer, IOrderedPostLateTickable>().AsSelf();
        // The body is passed by hand because it is a reference set on the scope and not a
        // registration. When the reference yields nothing, KPlayer is still registered, just
        // without this parameter.
        if (std::shared_ptr<PlayerCharacterView> view = playerView.Lock()) kplayer.WithParameter(view);
    };
    peer.weatherExtras = [](Builder& builder) { builder.Register<WeatherPauseSystem>(Lifetime::Singleton); };
    return peer;
}

void GameplayLifetimeScope::OnBuildCallback(engine::di::IObjectResolver& resolver) {
    // Needs no Eager around it: failures are caught there for each unit separately.
    GameplaySteps::InjectSceneUnits(*GetGameObject().GetScene(), resolver);
    // Each exists, and has subscribed to what it listens to, before the first frame. A resolve
    // makes the dependencies that do not exist yet first, so some come earlier than their line.
    Eager<UIPlayerDamagePresenter>(resolver);
    Eager<UIPlayerAlertsPresenter>(resolver);
    // Asked for by interface, because the class behind it is chosen by a binding.
    Eager<IPlayerDeadPresenter>(resolver);
    Eager<UIPlayerInventoryPresenter>(resolver);
    Eager<UIPlayerStatsPresenter>(resolver);
    // Also makes the action feature, its dependency, so that the Action press works.
    Eager<UIPlayerInputPresenter>(resolver);
    Eager<UIWalletPresenter>(resolver);
    Eager<UIRegressionPresenter>(resolver);
    Eager<SinglePlayerSettingsPresenter>(resolver);
    // Must exist before the first Scan press, as it is the feature itself that listens for it.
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
    // Comes after the HUD presenters and the features, so that those are already listening when
    // the game flow is created.
    Eager<SingleGameFlowService>(resolver);
    Eager<ReviewService>(resolver);
    // Creating it also has an effect on the clock: its constructor allows pausing again and sets
    // time running.
    Eager<GameplayPresenter>(resolver);
    // Comes from the weather binding above and not from a shared step, so it is listed in this
    // scope's own callback.
    Eager<WeatherPauseSystem>(resolver);
}

void GameplayLifetimeScope::RegisterScopePresenter(engine::di::ContainerBuilder& builder) {
    builder.Register<GameplayPresenter>(Lifetime::Singleton);
}

// Both interfaces lead to the same object, so whoever despawns a unit talks to the service that
// spawned it.
void GameplayLifetimeScope::RegisterSpawnService(engine::di::ContainerBuilder& builder) {
    builder.Register<SingleSpawnService>(Lifetime::Singleton).As<ISpawnService, IDespawnService>();
}

// Not on the build callback's list, so it is created when something first depends on it.
void GameplayLifetimeScope::RegisterStorageService(engine::di::ContainerBuilder& builder) {
    builder.Register<SingleStorageService>(Lifetime::Singleton);
}

}  // namespace game
