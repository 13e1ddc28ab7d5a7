#include "game/app/GameLifetimeScope.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Exceptions.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/IObjectResolver.h"
#include "engine/online/DeferredServices.h"
#include "game/characters/input/InputMaster.h"
#include "game/core/adverts/AdvertsService.h"
#include "game/core/analytics/AnalyticsService.h"
#include "game/core/audio/AudioService.h"
#include "game/core/scenes/SceneService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/services/DisplayService.h"
#include "game/core/services/PoolService.h"
#include "game/core/services/TimeScaleService.h"
#include "game/core/settings/SettingsService.h"
#include "game/online/network/NetworkService.h"
#include "game/online/services/AllocationService.h"
#include "game/online/services/AuthService.h"
#include "game/online/services/RoomService.h"
#include "game/online/services/VessorService.h"

namespace game {

using engine::di::Lifetime;

GameLifetimeScope& GameLifetimeScope::StartFromTemplate() {
    engine::TemplateRef<GameLifetimeScope> ref{
        TemplateAddress, engine::AssetDatabase::Current().LoadTemplate(TemplateAddress)};
    GameLifetimeScope& scope = engine::Instantiate(ref);
    engine::Object::DontDestroyOnLoad(&scope);
    return scope;
}

void GameLifetimeScope::Configure(engine::di::ContainerBuilder& builder) {
    if (!data.asset) throw engine::InvalidOperationException("GameLifetimeScope has no GameLifetimeData");
    builder.RegisterBuildCallback(&GameLifetimeScope::PrepareSystems);
    RegisterPersistentSystems(builder);
    RegisterSceneService(builder);
    RegisterDisplayService(builder);
    RegisterCoroutinesService(builder);
    RegisterInputMaster(builder);
    RegisterAudioService(builder);
    RegisterPoolService(builder);
    RegisterSettingsService(builder);
    RegisterTimeScaleService(builder);
    RegisterAdvertsService(builder);
    RegisterAnalyticsService(builder);
    // The online stack comes last, after the application services.
    RegisterNetworkService(builder);
}

void GameLifetimeScope::RegisterPersistentSystems(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInNewTemplate<engine::ui::EventSystem>(data->eventSystem, Lifetime::Singleton)
        .DontDestroyOnLoad();
}

void GameLifetimeScope::RegisterSceneService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<SceneServiceData>(data->sceneServiceData.asset);
    builder.Register<SceneService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterDisplayService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<DisplayServiceData>(data->displayServiceData.asset);
    builder.Register<DisplayService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterCoroutinesService(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInNewTemplate<CoroutineView>(data->coroutineView, Lifetime::Singleton)
        .DontDestroyOnLoad();
    builder.Register<CoroutinesService>(Lifetime::Singleton);
}

// Made on first request by a scene's objects (the player control); its actions stay off until then.
void GameLifetimeScope::RegisterInputMaster(engine::di::ContainerBuilder& builder) {
    builder.Register<InputMaster>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterAudioService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<AudioServiceData>(data->audioServiceData.asset);
    builder.Register<AudioService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterPoolService(engine::di::ContainerBuilder& builder) {
    builder.RegisterComponentInNewTemplate<engine::pool::PoolSystem>(data->poolSystem, Lifetime::Singleton)
        .DontDestroyOnLoad();
    builder.Register<PoolService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterSettingsService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<SettingsServiceData>(data->settingsServiceData.asset);
    builder.Register<SettingsService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterTimeScaleService(engine::di::ContainerBuilder& builder) {
    builder.Register<TimeScaleService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterAdvertsService(engine::di::ContainerBuilder& builder) {
    builder.RegisterInstance<AdvertsServiceData>(data->advertsServiceData.asset);
    builder.Register<AdvertsService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterAnalyticsService(engine::di::ContainerBuilder& builder) {
    builder.Register<AnalyticsService>(Lifetime::Singleton);
}

void GameLifetimeScope::RegisterNetworkService(engine::di::ContainerBuilder& builder) {
    // The online stack, last: the network manager, its data, then the services in the order
    // the session's later parts slot into.
    builder
        .RegisterComponentInNewTemplate<engine::net::NetworkManager>(data->networkManager,
                                                                     Lifetime::Singleton)
        .DontDestroyOnLoad();
    builder.RegisterInstance<NetworkServiceData>(data->networkServiceData.asset);
    if (!data->authServiceData.asset)
        throw engine::InvalidOperationException("GameLifetimeData has no authServiceData");
    builder.RegisterInstance<AuthServiceData>(data->authServiceData.asset);

    // The seams the services are written against, served by this application's client of the
    // services server. The client is made on the first call, not when the network service and
    // the services it holds are built at start-up, so a run that never goes online starts no
    // worker.
    auto services = std::make_shared<engine::online::DeferredServices>(engine::Application::Require());
    builder.RegisterInstance<engine::online::IServicesCore>(services);
    builder.RegisterInstance<engine::online::IAuthenticationService>(services);
    builder.RegisterInstance<engine::online::IRelayService>(services);
    builder.RegisterInstance<engine::online::ILobbyService>(services);

    builder.Register<VessorService>(Lifetime::Singleton);
    builder.Register<AuthService>(Lifetime::Singleton);
    builder.Register<AllocationService>(Lifetime::Singleton);
    builder.Register<RoomService>(Lifetime::Singleton);
    builder.Register<NetworkService>(Lifetime::Singleton);
}

void GameLifetimeScope::PrepareSystems(engine::di::IObjectResolver& resolver) {
    // Instantiates the persistent templates; the routine runner's comes with the scene
    // service, on its first resolution.
    resolver.Resolve<engine::ui::EventSystem>();
    resolver.Resolve<engine::pool::PoolSystem>();
    // The network manager, then the network service that watches it from the first session on
    // (the session handler and connection recovery join here as they are built).
    resolver.Resolve<engine::net::NetworkManager>();
    resolver.Resolve<NetworkService>();
    resolver.Resolve<SettingsService>()->InitializeSettings();
    resolver.Resolve<DisplayService>()->InitializeResolution();
    resolver.Resolve<AdvertsService>()->Initialize();
    resolver.Resolve<AnalyticsService>()->Initialize();
}

}  // namespace game
