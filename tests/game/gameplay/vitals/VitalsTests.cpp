/*
 * Checks the systems that move a unit's stats over time or by damage: stamina, oxygen, item
 * energy, damage and the ship's oxygenated zone. VitalsWorld and EnergyWorld extend a small unit
 * world with what those systems need; a test builds a system, binds or registers its subjects,
 * sets stats, calls Tick by hand and compares the change with a rate per second times the frame's
 * delta time. The damage test has stub characters tell the local player from a remote one. The
 * last test runs the full game scene, because the zone depends on physics steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Exceptions.h"
#include "engine/di/Container.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/player/ILocalPlayer.h"
#include "game/characters/player/IPlayerCharacter.h"
#include "game/characters/player/IPlayerCharacterFactory.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/catalogue/BookDatabaseService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/catalogue/InventoryDatabaseService.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitCreationData.h"
#include "game/core/units/UnitFactories.h"
#include "game/core/units/UnitRegisters.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/scope/GameplayLifetimeScope.h"
#include "game/gameplay/vitals/DamageSystem.h"
#include "game/gameplay/vitals/EnergySystem.h"
#include "game/gameplay/vitals/OxygenSystem.h"
#include "game/gameplay/vitals/StaminaSystem.h"
#include "harness/GameHarness.h"
#include "harness/UnitWorld.h"

namespace {

using game::ContainerExtensions;

// A unit world with the local player registered and bound to a fake facade, and a catalogue of
// carriable kinds by weight.
struct VitalsWorld : harness::UnitWorld {
    // Builds a catalogue of three item kinds, "w50", "w100" and "w200", entered both as units and,
    // with their weight, as inventory items. The player is then spawned and given a frame before
    // its presenter is looked up. The facade gets the presenter, but no event is raised yet, so a
    // test can see how a system behaves unbound.
    VitalsWorld() {
        auto unitData = std::make_shared<game::UnitServiceData>();
        auto inventoryData = std::make_shared<game::InventoryServiceData>();
        for (float weight : {50.0f, 100.0f, 200.0f}) {
            auto data = Data("w" + std::to_string(static_cast<int>(weight)), game::CategoryFlag::Item);
            unitData->items.push_back({"", data});
            game::InventoryItem item;
            item.unit = {"", data};
            item.weight = weight;
            inventoryData->items.push_back(item);
        }
        database = std::make_shared<game::DatabaseService>(
            std::make_shared<game::UnitDatabaseService>(unitData),
            std::make_shared<game::InventoryDatabaseService>(inventoryData),
            std::make_shared<game::BookDatabaseService>(std::make_shared<game::BookServiceData>()));
        auto& runner = engine::GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        // Shares ownership of the component while pointing at it as a CoroutineView:
        // shared_from_this gives the owner, and the second argument the typed address.
        coroutines = std::make_shared<game::CoroutinesService>(
            std::shared_ptr<game::CoroutineView>(runner.shared_from_this(), &runner));
        inventories = std::make_shared<game::InventoryFactory>(coroutines, database);

        playerView = &SpawnPlayer();
        Frame();
        presenter = service->GetPlayers()->GetPresenter(*playerView);
        facade->presenter = presenter;
    }

    // Announces the player to systems listening to the facade, so the tests call it once the
    // system has been built.
    void Bind() { facade->playerPresenterInitialized.Raise(presenter); }

    // An inventory carrying one item of the given weight (none for 0).
    std::shared_ptr<game::InventoryController> Carrying(float weight) {
        // The type id is rebuilt the way the constructor named the kinds, 50.0f giving "w50", so a
        // weight other than 50, 100 or 200 names nothing in the catalogue. A weight of 0 gives an
        // empty inventory, which is a different case from having none.
        game::InventoryCreationData data;
        data.OwnerId = 1;
        data.Capacity = 4;
        auto inventory = inventories->CreateCharacterInventory(std::move(data));
        if (weight > 0.0f) {
            game::ItemCreationData item;
            item.TypeId = "w" + std::to_string(static_cast<int>(weight));
            inventory->Add(game::ItemFactory::CreateSimpleItem(item));
        }
        return inventory;
    }

    game::ContainerModel& Stats() { return presenter->Model->stats; }
    // Calling Tick on a system does not advance the clock, so Dt is the same for several ticks in
    // a row and three of them move a stat by 3 * rate * Dt.
    float Dt() const { return engine::Time::DeltaTime(); }

    std::shared_ptr<gameplay_test::FakePlayerFacade> facade =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<game::DatabaseService> database;
    std::shared_ptr<game::CoroutinesService> coroutines;
    std::shared_ptr<game::InventoryFactory> inventories;
    game::UnitView* playerView = nullptr;
    std::shared_ptr<game::PlayerPresenter> presenter;
};

TEST(StaminaSystem, SprintingUsesMoreWithALoadUpToDoubleAtTheFullWeight) {
    struct Case {
        std::optional<float> weight;  // none: no inventory
        float perSecond;
    };
    // The expected rates fit 10 * (1 + weight / 100) with the load share capped at 1: 50 gives 15,
    // 100 gives 20, and 200 stays at 20. An empty inventory and no inventory both give the plain
    // 10.
    for (const Case& c : {Case{0.0f, 10.0f}, Case{50.0f, 15.0f}, Case{100.0f, 20.0f}, Case{200.0f, 20.0f},
                          Case{std::nullopt, 10.0f}}) {
        SCOPED_TRACE(c.weight ? std::to_string(*c.weight) : std::string("no inventory"));
        VitalsWorld w;
        game::StaminaSystem system(w.facade, std::make_shared<game::StaminaSystemData>());
        w.Bind();
        // Without a weight the event is not raised at all, so the system must cope with never
        // having heard of an inventory.
        if (c.weight) w.facade->inventoryInitialized.Raise(w.Carrying(*c.weight));
        ContainerExtensions::GetUseStamina(w.Stats())->Set(true);
        auto& stamina = *ContainerExtensions::GetStamina(w.Stats());
        const float before = stamina.value;
        for (int i = 0; i < 3; ++i) system.Tick();
        EXPECT_NEAR(before - stamina.value, 3 * c.perSecond * w.Dt(), 1e-4f);
        system.Dispose();
    }
}

TEST(StaminaSystem, RestingRechargesAndAFullBarRaisesNothing) {
    VitalsWorld w;
    game::StaminaSystem system(w.facade, std::make_shared<game::StaminaSystemData>());
    // Not bound yet: nothing moves.
    auto& stamina = *ContainerExtensions::GetStamina(w.Stats());
    // The stat is set below its maximum so that a system acting too early would show as a
    // recharge.
    stamina.Set(50.0f);
    system.Tick();
    EXPECT_FLOAT_EQ(stamina.value, 50.0f);

    w.Bind();
    system.Tick();
    // Resting is the default when the sprint flag is off, and gives back 20 per second.
    EXPECT_NEAR(stamina.value, 50.0f + 20.0f * w.Dt(), 1e-4f);

    stamina.Set(stamina.max);
    int changes = 0;
    // Connected after the stat was set to its maximum, so that the setting itself is not counted.
    // A full bar must not tell its listeners of a change on every frame.
    auto counted = stamina.OnChangedEvent.Connect([&](game::IStats<float>&) { ++changes; });
    system.Tick();
    EXPECT_EQ(changes, 0);

    // A disposed presenter unbinds; an inventory dropped leaves the load out.
    stamina.Set(50.0f);
    w.facade->playerPresenterDisposed.Raise();
    // The presenter and its stats are still held by the test, so the unchanged 50 shows that the
    // system let go of them.
    system.Tick();
    EXPECT_FLOAT_EQ(stamina.value, 50.0f);
    system.Dispose();
}

TEST(StaminaSystem, DeathStopsNeitherBranch) {
    VitalsWorld w;
    game::StaminaSystem system(w.facade, std::make_shared<game::StaminaSystemData>());
    w.Bind();
    // Stamina pays no heed to death, unlike oxygen below: a dead player's bar still refills at
    // rest and still drains while the sprint flag is on.
    w.presenter->Kill();
    ASSERT_TRUE(w.presenter->IsDead());
    auto& stamina = *ContainerExtensions::GetStamina(w.Stats());
    stamina.Set(50.0f);
    system.Tick();
    EXPECT_GT(stamina.value, 50.0f);
    ContainerExtensions::GetUseStamina(w.Stats())->Set(true);
    const float before = stamina.value;
    system.Tick();
    EXPECT_LT(stamina.value, before);
    system.Dispose();
}

TEST(OxygenSystem, UseChargeAndSuffocationByCase) {
    // The flags and the oxygen a case starts from, then the signed change expected per second in
    // oxygen and health, and the number of damage events over three ticks.
    struct Case {
        const char* name;
        bool use, charge, dead;
        float oxygen;
        float oxygenPerSecond, healthPerSecond;
        int damagedEvents;
    };
    // Use takes 0.8 per second and a charger gives 30; with both on they add up to 29.2.
    // Suffocation costs 20 health per second and needs both an empty tank and the use flag, so an
    // empty tank in a zone does no harm. For the dead neither stat moves.
    const Case cases[] = {
        {"outside a zone", true, false, false, 50.0f, -0.8f, 0.0f, 0},
        {"charging in a zone", false, true, false, 50.0f, 30.0f, 0.0f, 0},
        {"charging outside", true, true, false, 50.0f, 29.2f, 0.0f, 0},
        {"empty outside", true, false, false, 0.0f, 0.0f, -20.0f, 3},
        {"empty in a zone", false, false, false, 0.0f, 0.0f, 0.0f, 0},
        {"dead outside and empty", true, false, true, 0.0f, 0.0f, 0.0f, 0},
        {"dead at a charger", false, true, true, 50.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VitalsWorld w;
        game::OxygenSystem system(w.facade, std::make_shared<game::OxygenSystemData>());
        w.Bind();
        // Killed before the stats are set and before the starting values are read, so what death
        // itself does to health is not taken for suffocation.
        if (c.dead) w.presenter->Kill();
        auto& oxygen = *ContainerExtensions::GetOxygen(w.Stats());
        auto& health = *ContainerExtensions::GetHealth(w.Stats());
        oxygen.Set(c.oxygen);
        ContainerExtensions::GetUseOxygen(w.Stats())->Set(c.use);
        ContainerExtensions::GetChargeOxygen(w.Stats())->Set(c.charge);
        int damaged = 0;
        auto counted = w.presenter->OnPlayerDamagedEvent.Connect(
            [&](game::PlayerPresenter&, game::UnitView* attacker, float) {
                // Suffocation has no attacker, so listeners to this event have to accept a null
                // one.
                EXPECT_EQ(attacker, nullptr);
                ++damaged;
            });
        const float oxygenBefore = oxygen.value, healthBefore = health.value;
        for (int i = 0; i < 3; ++i) system.Tick();
        EXPECT_NEAR(oxygen.value - oxygenBefore, 3 * c.oxygenPerSecond * w.Dt(), 1e-4f);
        EXPECT_NEAR(health.value - healthBefore, 3 * c.healthPerSecond * w.Dt(), 1e-4f);
        // Three ticks give three events: the damage is dealt in small parts on each tick, not
        // gathered into one hit.
        EXPECT_EQ(damaged, c.damagedEvents);
        system.Dispose();
    }
}

TEST(OxygenSystem, NothingMovesWithoutABoundPresenter) {
    VitalsWorld w;
    game::OxygenSystem system(w.facade, std::make_shared<game::OxygenSystemData>());
    ContainerExtensions::GetUseOxygen(w.Stats())->Set(true);
    auto& oxygen = *ContainerExtensions::GetOxygen(w.Stats());
    const float before = oxygen.value;
    // The two ticks cover both unbound states, before the player is announced and after its
    // presenter is disposed. The use flag is on, so either tick would lower the oxygen if the
    // system still held the player.
    system.Tick();
    w.Bind();
    w.facade->playerPresenterDisposed.Raise();
    system.Tick();
    EXPECT_FLOAT_EQ(oxygen.value, before);
    system.Dispose();
}

// Items with energy over the real item register and energy capacity.
struct EnergyWorld : harness::UnitWorld {
    EnergyWorld() {
        // The energy capacity starts at 100, the maximum the items are later expected to have.
        energyService = std::make_shared<game::EnergyService>(gameplay_test::MakeGameService(100.0f));
        flashlightKind = Data("flashlight", game::CategoryFlag::Item, game::SubcategoryFlag::ItemFlashlight);
        // The same subcategory as the flashlight but a kind of its own, so it can be given rates
        // of its own.
        lampKind = Data("lamp", game::CategoryFlag::Item, game::SubcategoryFlag::ItemFlashlight);
    }
    // The body of a destructor runs before the members and the base are destroyed, so the system
    // is disposed while the unit service still exists. A test that never called Start has no
    // system to dispose.
    ~EnergyWorld() {
        if (system) system->Dispose();
    }

    // Kept apart from the constructor so that a test can first add rates or spawn items that the
    // system must pick up on starting.
    void Start() { system = std::make_shared<game::EnergySystem>(service, data, energyService); }
    // A flashlight kind carries its light, as the template does.
    game::UnitView& Spawn(const std::shared_ptr<game::UnitData>& kind) {
        // This Spawn hides the one of the base, hence the qualified call. The light is added
        // before Construct and the frame, so it is in place by the time the item is registered;
        // kinds of other subcategories get none.
        game::UnitView& view = UnitWorld::Spawn(kind, kind->typeId, false);
        if (kind->subcategory == game::SubcategoryFlag::ItemFlashlight)
            view.GetGameObject().AddComponent<engine::render::Light>();
        view.Construct(service);
        Frame();
        return view;
    }
    // Needs a registered view, which holds after Spawn; once a unit is unregistered its presenter
    // should not be looked up through here.
    game::ContainerModel& StatsOf(game::UnitView& view) {
        return service->GetItems()->GetPresenter(view)->Model->stats;
    }
    game::FloatStatsModel& Energy(game::UnitView& view) {
        return *ContainerExtensions::GetEnergy(StatsOf(view));
    }
    game::BoolStatsModel& State(game::UnitView& view) {
        return *ContainerExtensions::GetState(StatsOf(view));
    }
    float Dt() const { return engine::Time::DeltaTime(); }

    std::shared_ptr<game::EnergySystemData> data = std::make_shared<game::EnergySystemData>();
    std::shared_ptr<game::EnergyService> energyService;
    std::shared_ptr<game::EnergySystem> system;
    std::shared_ptr<game::UnitData> flashlightKind, lampKind;
};

TEST(EnergySystem, ASwitchedOnItemRunsDownAndSwitchesItselfOffWhenEmpty) {
    EnergyWorld w;
    game::UnitView& light = w.Spawn(w.flashlightKind);
    w.Start();
    // The item was there before the system started, so existing items are taken up as well as new
    // ones.
    ASSERT_EQ(w.system->TrackedCount(), 1u);
    auto& energy = w.Energy(light);
    auto& state = w.State(light);
    energy.Set(10.0f);
    state.Set(true);
    w.system->Tick();
    // With no rates listed for the kind the default use of 2 per second applies.
    EXPECT_NEAR(energy.value, 10.0f - 2.0f * w.Dt(), 1e-4f);
    EXPECT_TRUE(state.value);

    // Less than one tick uses up, as long as a frame lasts longer than 0.0005 s (0.001 / 2). The
    // value must stop at exactly 0, and the switch must go off in that same tick.
    energy.Set(0.001f);
    w.system->Tick();
    EXPECT_FLOAT_EQ(energy.value, 0.0f);
    EXPECT_FALSE(state.value);

    // Turned on again while empty: off again on the next frame.
    state.Set(true);
    w.system->Tick();
    EXPECT_FALSE(state.value);

    // Off, it keeps its charge.
    energy.Set(5.0f);
    w.system->Tick();
    EXPECT_FLOAT_EQ(energy.value, 5.0f);
}

TEST(EnergySystem, ChargesAtTheKindsRateOrTheDefault) {
    EnergyWorld w;
    game::EnergyRates lamp;
    // The entry ties the rates to one kind; the flashlight has no entry and falls back to the
    // defaults. It is added before Start so that the system has it from the beginning.
    lamp.unitData = {"", w.lampKind};
    lamp.usingRate = 4.0f;
    lamp.chargingRate = 10.0f;
    w.data->rates.push_back(lamp);
    game::UnitView& light = w.Spawn(w.flashlightKind);
    game::UnitView& other = w.Spawn(w.lampKind);
    w.Start();
    for (game::UnitView* view : {&light, &other}) {
        w.Energy(*view).Set(20.0f);
        ContainerExtensions::GetChargeEnergy(w.StatsOf(*view))->Set(true);
    }
    w.system->Tick();
    // After one tick from 20 the flashlight has gained 50 * Dt by default and the lamp 10 * Dt by
    // its entry.
    EXPECT_NEAR(w.Energy(light).value, 20.0f + 50.0f * w.Dt(), 1e-4f);
    EXPECT_NEAR(w.Energy(other).value, 20.0f + 10.0f * w.Dt(), 1e-4f);

    // Charging is switched off first, or the two rates would mix and the lamp's use of 4 per
    // second could not be read from the change.
    ContainerExtensions::GetChargeEnergy(w.StatsOf(other))->Set(false);
    w.State(other).Set(true);
    const float before = w.Energy(other).value;
    w.system->Tick();
    EXPECT_NEAR(w.Energy(other).value, before - 4.0f * w.Dt(), 1e-4f);
}

TEST(EnergySystem, TheCapacityReachesEveryTrackedItemAndLaterOnes) {
    EnergyWorld w;
    game::UnitView& first = w.Spawn(w.flashlightKind);
    game::UnitView& plain = w.Spawn(w.Data("pipe", game::CategoryFlag::Item));
    w.Start();
    game::UnitView& second = w.Spawn(w.flashlightKind);
    // The first was spawned before the start and the second after it; the pipe has no energy and
    // is not counted.
    EXPECT_EQ(w.system->TrackedCount(), 2u);
    EXPECT_FLOAT_EQ(w.Energy(first).max, 100.0f);
    w.Energy(first).Set(40.0f);

    // The new capacity reaches the items through the change itself: no tick is called before the
    // checks.
    w.energyService->GetEnergy().SetMax(150.0f);
    EXPECT_FLOAT_EQ(w.Energy(first).max, 150.0f);
    EXPECT_FLOAT_EQ(w.Energy(second).max, 150.0f);
    // The value itself is left alone.
    EXPECT_FLOAT_EQ(w.Energy(first).value, 40.0f);
    EXPECT_FALSE(ContainerExtensions::HasEnergy(w.StatsOf(plain)));

    game::UnitView& third = w.Spawn(w.flashlightKind);
    // An item that arrives after the change takes the current 150, not the 100 the world began
    // with.
    EXPECT_FLOAT_EQ(w.Energy(third).max, 150.0f);
}

TEST(EnergySystem, AnItemGoneDuringTheWalkIsSafe) {
    EnergyWorld w;
    game::UnitView& first = w.Spawn(w.flashlightKind);
    game::UnitView& second = w.Spawn(w.flashlightKind);
    w.Start();
    // Nearly empty, so the coming tick switches the item off from within the system's own walk
    // over its items.
    w.Energy(first).Set(0.001f);
    w.State(first).Set(true);
    w.State(second).Set(true);
    // Switching the first off takes both away, the one being walked and the next.
    auto off = w.State(first).OnChangedEvent.Connect([&](game::IStats<bool>&) {
        // Connected once both switches were already on, so it first fires during the tick. The
        // system must therefore keep neither a position in its list nor a reference to an item
        // across a stat change.
        w.service->Unregister(first);
        w.service->Unregister(second);
    });
    w.system->Tick();
    EXPECT_EQ(w.system->TrackedCount(), 0u);
    // A further tick over the now empty list, to show that nothing of the two removed items is
    // still visited.
    w.system->Tick();
}

// A body whose character is, or is not, this peer's own.
class StubCharacter final : public game::IPlayerCharacter {
public:
    // The locality flag is the one answer this stub can give. The getters that return references
    // have no object to hand out and throw, so a system that came to depend on one would fail its
    // test at once.
    explicit StubCharacter(bool local) : _local(local) {}
    void Dispose() override {}
    void HideSkinCameraObstacles() override {}
    void ShowSkinCameraObstacles() override {}
    game::CharacterController& GetController() override { throw engine::InvalidOperationException("stub"); }
    game::PlayerCharacterType& GetPlayerCharacterType() override {
        throw engine::InvalidOperationException("stub");
    }
    game::IControllerSubscriptions& GetControllerSubscriptions() override {
        throw engine::InvalidOperationException("stub");
    }
    game::IControllerNotifications& GetControllerNotifications() override {
        throw engine::InvalidOperationException("stub");
    }
    game::CharacterCasts& GetCasts() override { throw engine::InvalidOperationException("stub"); }
    game::CharacterInventory& GetCharacterInventory() override {
        throw engine::InvalidOperationException("stub");
    }
    game::PlayerCharacterAnimator& GetAnimator() override { throw engine::InvalidOperationException("stub"); }
    bool IsLocalPlayer() override { return _local; }

private:
    bool _local;
};

class StubCharacterFactory final : public game::IPlayerCharacterFactory {
public:
    explicit StubCharacterFactory(bool local) : _local(local) {}
    // Ignores the view it is given and hands ownership of a new stub to the caller; the flag
    // chosen for the factory decides whether that body counts as local.
    std::unique_ptr<game::IPlayerCharacter> Create(game::PlayerCharacterView&) override {
        return std::make_unique<StubCharacter>(_local);
    }

private:
    bool _local;
};

TEST(DamageSystem, ReachesTheLocalPlayerAndMonstersOnly) {
    harness::UnitWorld w;
    game::UnitView& local = w.SpawnPlayer("Local");
    game::UnitView& remote = w.SpawnPlayer("Remote");
    game::UnitView& monster = w.Spawn(w.Data("stalker", game::CategoryFlag::Monster), "Monster");
    // Spawned with false and given no Construct call here, so unlike the others it is not made
    // known to the service.
    game::UnitView& stray = w.Spawn(w.Data("other", game::CategoryFlag::Player), "Stray", false);
    StubCharacterFactory localFactory(true), remoteFactory(false);
    // The two players differ in nothing but the factory: one yields a body that is this peer's
    // own, the other one that is not.
    local.GetGameObject().AddComponent<game::PlayerCharacterView>().Construct(localFactory);
    remote.GetGameObject().AddComponent<game::PlayerCharacterView>().Construct(remoteFactory);
    w.Frame();
    // Registered before the system: replayed.
    game::DamageSystem system(w.service);

    // Reads through the player register, so it fits the two registered players and must not be
    // used on the monster, the stray, or the local player once unregistered.
    auto health = [&](game::UnitView& view) {
        return ContainerExtensions::GetHealth(w.service->GetPlayers()->GetModel(view)->stats)->value;
    };
    const float full = health(local);
    std::vector<game::UnitView*> monsterAttackers;
    // The monster is watched through its event, which also tells who struck it.
    auto hurt = w.service->GetMonsters()->GetPresenter(monster)->OnMonsterDamagedEvent.Connect(
        [&](game::MonsterPresenter&, game::UnitView* attacker, float) {
            monsterAttackers.push_back(attacker);
        });

    // Five blows, of which two may land: the one on the local player and the one on the monster.
    // The remote player, the stray and the null target must be passed over without any effect.
    system.Damage(&monster, &local, 15.0f);
    system.Damage(&monster, &remote, 15.0f);
    system.Damage(&local, &monster, 5.0f);
    system.Damage(&monster, &stray, 5.0f);
    system.Damage(&monster, nullptr, 5.0f);
    EXPECT_FLOAT_EQ(health(local), full - 15.0f);
    EXPECT_FLOAT_EQ(health(remote), full);
    EXPECT_EQ(monsterAttackers, std::vector<game::UnitView*>{&local});

    // Unregistered: no longer reached.
    w.service->Unregister(local);
    system.Damage(&monster, &local, 15.0f);
    system.Dispose();
    system.Damage(&local, &monster, 5.0f);
    // Still the one blow from before: once disposed, the system does not reach the monster either.
    EXPECT_EQ(monsterAttackers.size(), 1u);
}

// In the game scene the ship's oxygenated zone is read in the body's physics step: leaving it turns
// the oxygen use on at the next physics step, not before, and coming back aboard turns it off the
// same way.
TEST(OxygenatedZoneSystem, TheShipsZoneCountsFromTheNextPhysicsStep) {
    harness::GameHarness h;
    h.StartRoot();
    const auto container = h.LoadGame();
    ASSERT_TRUE(container);
    // Lets the scene settle until the local player is bound, as the presenter is null-checked just
    // after.
    h.app.StepFrames(2);
    const auto presenter = container->Resolve<game::IPlayerFacade>()->GetPlayerPresenter();
    ASSERT_TRUE(presenter);
    const auto& useOxygen = ContainerExtensions::GetUseOxygen(presenter->Model->stats);
    EXPECT_FALSE(useOxygen->value) << "aboard";

    const auto local = container->Resolve<game::ILocalPlayer>();
    for (const bool outside : {true, false}) {
        SCOPED_TRACE(outside ? "leaving" : "coming back");
        local->Teleport(outside ? engine::Vector3(0.0f, 0.05f, 12.0f) : engine::Vector3(0.0f, 0.05f, -2.0f));
        // A frame may or may not contain a physics step, so the fixed clock tells when one has
        // happened. It stands still between steps, which makes the exact comparison of doubles in
        // the loop valid.
        const double steppedAt = h.app.GetClock().fixedTime;
        while (h.app.GetClock().fixedTime == steppedAt) {
            // Checked before each frame, so the flag must keep its old value through all frames
            // without a physics step: false while leaving, true while coming back. The first pass
            // always runs, right after the teleport.
            EXPECT_EQ(useOxygen->value, !outside) << "no physics step yet";
            h.app.Step();
        }
        EXPECT_EQ(useOxygen->value, outside);
    }
}

}  // namespace
