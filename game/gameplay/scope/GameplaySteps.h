#pragma once

#include <functional>

#include "engine/di/ContainerBuilder.h"
#include "engine/di/IObjectResolver.h"
#include "game/gameplay/scope/GameplayLifetimeData.h"

namespace engine {
class Scene;
}

namespace game {

// The registrations a peer changes. Each is made by the scope that owns the steps, at its place
// in the step that names it; one left empty registers nothing there (a peer without that
// service). The single-player scope binds its own classes; the online game scope binds its
// host's or its client's.
struct GameplayPeerBindings {
    using Binding = std::function<void(engine::di::ContainerBuilder&)>;

    Binding characterFactories;   // IPlayerCharacterFactory, IAICharacterFactory (RegisterFactories)
    Binding gameFlow;             // after GameService (RegisterGameService)
    Binding wallet;               // IWalletService, IWalletServiceData, IWalletServiceReset
    Binding energy;               // IEnergyService, IEnergyServiceData
    Binding settingsPresenter;    // the settings screen's quit and pause (RegisterSettingsService)
    Binding alertPayment;         // IAlertPaymentService
    Binding doorToggle;           // IDoorToggle
    Binding flashlightToggle;     // IFlashlightToggle
    Binding market;               // IMarketFeature
    Binding station;              // IStationPresenter, IStationFeature
    Binding terminalSpawner;      // ITerminalSpawner
    Binding playerDeadPresenter;  // IPlayerDeadPresenter
    Binding playerFacade;         // IPlayerFacade
    Binding localPlayer;          // the control of the local player's body (RegisterLocalPlayer, last)
    Binding weatherExtras;        // before the weather clock's entry point (RegisterWeatherSystem)
    Binding missionSystem;        // after MissionPresenter (RegisterMissionSystem)
};

// The registration steps every game scope makes, single player and online alike: each registers
// its classes in its fixed order and calls the peer's binding at that binding's place. A scope
// calls them in its own order, with its own steps between (the single-player scope's game flow,
// storage, spawn and scope presenter are its own); host-only steps (the AI, the loot) are simply
// not called by a client.
class GameplaySteps {
public:
    GameplaySteps(engine::di::ContainerBuilder& builder, const GameplayLifetimeData& data,
                  const GameplayPeerBindings& peer)
        : _builder(builder), _data(data), _peer(peer) {}

    void RegisterFactories();
    void RegisterDatabases();
    void RegisterGameService();
    void RegisterReactionsService();
    void RegisterUnitService();
    void RegisterSurfaceService();
    void RegisterInventoryService();
    void RegisterSelectionService();
    void RegisterWalletService();
    void RegisterShopService();
    void RegisterProgressionService();
    void RegisterEnergyService();
    void RegisterPlacementService();
    void RegisterGameAnalyticsService();
    void RegisterReviewService();
    void RegisterSettingsService();
    void RegisterCalendarService();
    void RegisterAlertPaymentService();
    void RegisterScannerFeature();
    void RegisterInteractionFeature();
    void RegisterActionFeature();
    void RegisterDropFeature();
    void RegisterMarketFeature();
    void RegisterStationFeature();
    void RegisterTerminalFeature();
    void RegisterLocalPlayer();
    void RegisterFiredFeature();
    void RegisterOxygenSystem();
    void RegisterStaminaSystem();
    void RegisterEnergySystem();
    void RegisterWeatherSystem();
    void RegisterReactionsSystem();
    void RegisterDamageSystem();
    void RegisterAISystem();
    void RegisterLootSystem();
    void RegisterMissionSystem();
    void RegisterLifecycleSystem();

    // The classes behind the seams of a peer that owns the game's state (single player, an online
    // host): the wallet, the energy, the door and flashlight toggles, the market, the station, the
    // terminal's spawner and the mission system. A scope starts from these and binds the rest.
    static GameplayPeerBindings AuthoritativeBindings();

    // Injects every unit placed in the scene (a unit nested in another once, with its outer one);
    // one that cannot be injected is logged and the others still are. The first thing a game
    // scope's build callback does.
    static void InjectSceneUnits(const engine::Scene& scene, engine::di::IObjectResolver& resolver);

private:
    void Bind(const GameplayPeerBindings::Binding& binding) {
        if (binding) binding(_builder);
    }

    engine::di::ContainerBuilder& _builder;
    const GameplayLifetimeData& _data;
    const GameplayPeerBindings& _peer;
};

}  // namespace game
