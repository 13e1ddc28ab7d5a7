/*
 * Checks the registration steps that build a game's dependency scope, from two sides. One test
 * rewrites the game scene's text so that it loads a scope made of the shared steps alone, then
 * looks for single-player classes in the container and lets the clock run. The other loads the
 * ordinary single-player game and walks a table of interface and class pairs, asking the container
 * for each interface and then for the class itself. Both go through real scene loading, so the
 * assets and component types have to be in place before the load, and the container is read once
 * the scope is built.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/di/LifetimeScope.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/player/MultiPlayerFacade.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/characters/player/SinglePlayerFacade.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/drop/DropFeature.h"
#include "game/gameplay/drop/FlashlightToggle.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/flow/SingleGameFlowService.h"
#include "game/gameplay/flow/SingleGameOverService.h"
#include "game/gameplay/flow/SingleSpawnService.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "game/gameplay/hud/UIPlayerDeadPresenter.h"
#include "game/gameplay/interaction/DoorToggle.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/market/MarketFeature.h"
#include "game/gameplay/market/MarketPresenter.h"
#include "game/gameplay/mission/MissionSystem.h"
#include "game/gameplay/payment/AlertAdvertsPaymentService.h"
#include "game/gameplay/payment/AlertWalletPaymentService.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/scope/GameplayPresenter.h"
#include "game/gameplay/scope/GameplaySteps.h"
#include "game/gameplay/station/StationFeature.h"
#include "game/gameplay/station/StationPresenter.h"
#include "game/gameplay/terminal/TerminalSpawner.h"
#include "game/gameplay/vitals/DamageSystem.h"
#include "game/gameplay/wallet/WalletService.h"
#include "game/gameplay/weather/WeatherPauseSystem.h"
#include "game/gameplay/weather/WeatherSystem.h"
#include "harness/GameHarness.h"

namespace {

using engine::di::Lifetime;

// A game scope made of the shared steps alone, as the online game scope makes it: the
// bindings a peer changes are stand-ins (the classes a host keeps, an unbound facade, no local
// player control, no game flow), and the build callback injects the scene's units and makes a
// few shared systems.
class SharedStepsScope : public engine::di::LifetimeScope {
public:
    // Nothing in this class assigns these two fields. Their values come from the scene, because
    // the test swaps only the type name in the scene text and leaves the rest of the component's
    // entry as it was. The field names therefore have to match what the scene stores for the scope
    // it replaces.
    engine::AssetRef<game::GameplayLifetimeData> data;
    engine::Ref<game::PlayerCharacterView> playerView;

    // Lists the fields for the engine's reflection, which is how loading finds them; a field added
    // above has to be added here too if the scene is to fill it.
    ENGINE_FIELDS_DERIVED(SharedStepsScope, engine::di::LifetimeScope, data, playerView)

protected:
    // Fills the builder in three stages: the callback for after the build, the bindings that
    // differ between peers, and then the shared steps in one long run. Configure itself resolves
    // nothing; resolving waits for the callback, when there is a container to ask.
    void Configure(engine::di::ContainerBuilder& builder) override {
        using Builder = engine::di::ContainerBuilder;
        // The callback is handed over before any binding exists, which works because its body runs
        // later, against the built container. It captures this to reach the scene through the
        // scope's own game object, so the scope has to be alive when it runs.
        builder.RegisterBuildCallback([this](engine::di::IObjectResolver& resolver) {
            game::GameplaySteps::InjectSceneUnits(*GetGameObject().GetScene(), resolver);
            // The three results are thrown away: the calls are there to have the objects made at
            // build time. They also prove that the whole dependency chain of each one can be met
            // by the shared steps and the peer bindings below.
            resolver.Resolve<game::DamageSystem>();
            resolver.Resolve<game::DropFeature>();
            resolver.Resolve<game::IMarketFeature>();
        });
        // The classes a host keeps, with the host's payment, an unbound facade and no local player.
        game::GameplayPeerBindings peer = game::GameplaySteps::AuthoritativeBindings();
        // Starts from the authoritative set and replaces three of its entries: character
        // factories, alert payment and player facade. Bindings not assigned here keep what
        // AuthoritativeBindings gave them. The lambdas capture nothing, so they can outlive this
        // function.
        peer.characterFactories = [](Builder& b) {
            b.Register<game::PlayerCharacterSinglePlayerFactory>(Lifetime::Singleton)
                .As<game::IPlayerCharacterFactory>();
            b.Register<game::AICharacterSinglePlayerFactory>(Lifetime::Singleton)
                .As<game::IAICharacterFactory>();
        };
        peer.alertPayment = [](Builder& b) {
            b.Register<game::AlertWalletPaymentService>(Lifetime::Singleton).As<game::IAlertPaymentService>();
        };
        peer.playerFacade = [](Builder& b) {
            b.Register<game::MultiPlayerFacade>(Lifetime::Singleton).As<game::IPlayerFacade>();
        };

        // Built after the three replacements, so the steps work with the finished bindings.
        // Dereferencing data here needs the scene to have supplied the asset already.
        game::GameplaySteps steps(builder, *data, peer);
        steps.RegisterFactories();
        steps.RegisterDatabases();
        steps.RegisterGameService();
        steps.RegisterReactionsService();
        steps.RegisterUnitService();
        steps.RegisterSurfaceService();
        steps.RegisterInventoryService();
        steps.RegisterSelectionService();
        steps.RegisterWalletService();
        steps.RegisterShopService();
        steps.RegisterProgressionService();
        steps.RegisterEnergyService();
        steps.RegisterPlacementService();
        steps.RegisterGameAnalyticsService();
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
};

// Reads a whole asset file into a string, in binary mode so that line endings arrive unchanged. A
// file that can't be opened gives an empty string and no error, so a caller has to check the
// content, as the test below does by searching for the scope's type.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(harness::AssetsDirectory() + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GameplaySteps, TheSharedStepsAloneBuildTheGameSceneWithoutTheSinglePlayerClasses) {
    harness::GameHarness h;
    // The scene names its components by type, so the new scope has to be known to the registry
    // before the scene is loaded.
    engine::TypeRegistry::Current().RegisterComponent<SharedStepsScope>();
    // The game scene with its scope swapped for the one above.
    std::string scene = ReadSource("scenes/Game.json");
    // Matched as raw text and not as parsed JSON: the single space after the colon counts, and a
    // scene saved with other spacing would not be found.
    const std::string scopeType = "\"type\": \"GameplayLifetimeScope\"";
    const size_t at = scene.find(scopeType);
    // Has to stop the test here, since replace with npos as its position would throw.
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, scopeType.size(), "\"type\": \"SharedStepsScope\"");
    // Written under the same asset name that is loaded below, so the load picks up the altered
    // text.
    h.assets.Write("scenes/Game", scene);
    h.StartRoot();

    engine::AssetDatabase::Current().LoadSceneNow("scenes/Game");
    // Finding the object proves the swapped type was created; the check for IsBuilt then guards
    // the dereference of its container.
    auto* scope = engine::FindObjectOfType<SharedStepsScope>();
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(scope->IsBuilt());
    engine::di::Container& container = *scope->GetContainer();

    // Nothing the single-player game alone has is registered, let alone made.
    EXPECT_EQ(container.TryResolve<game::SingleGameFlowService>(), nullptr);
    EXPECT_EQ(container.TryResolve<game::SingleGameOverService>(), nullptr);
    EXPECT_EQ(container.TryResolve<game::SingleStorageService>(), nullptr);
    EXPECT_EQ(container.TryResolve<game::SingleSpawnService>(), nullptr);
    EXPECT_EQ(container.TryResolve<game::WeatherPauseSystem>(), nullptr);
    EXPECT_EQ(container.TryResolve<game::GameplayPresenter>(), nullptr);
    // Goes over what was really created, which catches a class made as a dependency of another.
    // With rfind starting at 0 the name matches only as a prefix: SingleSpawnService would fail,
    // while PlayerCharacterSinglePlayerFactory, which this scope registers on purpose, has the
    // word further in and passes.
    for (const auto& record : container.CreationOrder())
        EXPECT_EQ(record.typeName.rfind("Single", 0), std::string::npos) << record.typeName;

    // The shared systems tick: the clock, started as the online flow starts it, runs.
    auto weather = container.Resolve<game::WeatherSystem>();
    weather->StartGame();
    // Read after StartGame, so the growth over the 120 frames comes from ticking and not from the
    // start itself.
    const float before = weather->GetTime();
    h.app.StepFrames(120);
    EXPECT_GT(weather->GetTime(), before);
}

}  // namespace

namespace {

// One seam of the single-player scope: the interface the online scope binds otherwise, the
// single-player class behind it, and whether that class is reachable as itself too.
struct Seam {
    const char* name;
    // The two checks are type-erased functions, so that pairs of quite different types can sit in
    // one list and be run by one loop.
    std::function<bool(engine::di::Container&)> boundToItsClass;
    std::function<bool(engine::di::Container&)> classReachable;
};

// Turns a pair of types into a Seam. Both types live on inside the two lambdas, so the name is
// passed separately, as text for the failure message.
template <class Interface, class Class>
Seam SeamOf(const char* name) {
    return {name,
            [](engine::di::Container& c) {
                // The cast gives null when some other implementation is bound. The temporary
                // returned by Resolve lives until the comparison is done, so the raw pointer is
                // good for that long.
                return dynamic_cast<Class*>(c.Resolve<Interface>().get()) != nullptr;
            },
            [](engine::di::Container& c) { return c.TryResolve<Class>() != nullptr; }};
}

// Code that asked for a concrete class would work in this scope and break where another class is
// bound to the interface. The second check of each pair rules that out by requiring that the class
// can't be resolved under its own type.
TEST(GameplaySteps, TheSinglePlayerScopeBindsEachSeamToItsOwnClassAndNothingReachesPastIt) {
    harness::GameHarness h;
    h.StartRoot();
    const auto loaded = h.LoadGame();
    ASSERT_TRUE(loaded);
    engine::di::Container& container = *loaded;

    // WalletService appears three times because it stands behind three interfaces, each of which
    // has to lead to it. A new seam needs one line here.
    const std::vector<Seam> seams = {
        SeamOf<game::IMarketFeature, game::MarketFeature>("IMarketFeature"),
        SeamOf<game::IStationPresenter, game::StationPresenter>("IStationPresenter"),
        SeamOf<game::ITerminalSpawner, game::TerminalSpawner>("ITerminalSpawner"),
        SeamOf<game::IEnergyService, game::EnergyService>("IEnergyService"),
        SeamOf<game::IWalletService, game::WalletService>("IWalletService"),
        SeamOf<game::IWalletServiceData, game::WalletService>("IWalletServiceData"),
        SeamOf<game::IWalletServiceReset, game::WalletService>("IWalletServiceReset"),
        SeamOf<game::IDoorToggle, game::DoorToggle>("IDoorToggle"),
        SeamOf<game::IFlashlightToggle, game::FlashlightToggle>("IFlashlightToggle"),
        SeamOf<game::IAlertPaymentService, game::AlertAdvertsPaymentService>("IAlertPaymentService"),
        SeamOf<game::IPlayerFacade, game::SinglePlayerFacade>("IPlayerFacade"),
        SeamOf<game::IPlayerDeadPresenter, game::UIPlayerDeadPresenter>("IPlayerDeadPresenter"),
        SeamOf<game::IPlayerCharacterFactory, game::PlayerCharacterSinglePlayerFactory>(
            "IPlayerCharacterFactory"),
        SeamOf<game::IAICharacterFactory, game::AICharacterSinglePlayerFactory>("IAICharacterFactory"),
    };
    for (const Seam& seam : seams) {
        EXPECT_TRUE(seam.boundToItsClass(container)) << seam.name;
        // Uses TryResolve underneath, so an unregistered class is the expected null here.
        EXPECT_FALSE(seam.classReachable(container)) << seam.name << ": its class is reachable past it";
    }
    // The station's tick is its own entry point, and its feature is reached through the seam.
    EXPECT_TRUE(dynamic_cast<game::StationFeature*>(container.Resolve<game::IStationFeature>().get()));
}

}  // namespace
