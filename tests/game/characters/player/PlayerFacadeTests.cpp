/*
 * Checks that a player facade forwards the events of whichever player is bound to it, by comparing
 * an ordered journal with an expected list. FacadeWorld owns the journal, two fake controls and a
 * facade; Watch connects recording callbacks to the facade's events, and the fakes write their
 * teleports to the same journal, so the order between events and teleports is checked too. A test
 * registers a presenter or an inventory on a fake, which passes it on to its listeners, then
 * changes a stat or an item and reads the journal. Clearing the journal after the setup leaves
 * only the steps under test in it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../inventory/InventoryTestSupport.h"
#include "engine/core/Subscription.h"
#include "engine/math/Math.h"
#include "game/characters/camera/RespawnView.h"
#include "game/characters/player/MultiPlayerFacade.h"
#include "game/characters/player/SinglePlayerFacade.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "harness/Journal.h"

namespace {

using game::ContainerExtensions;
using game::InventoryController;
using game::PlayerPresenter;
using ItemPtr = std::shared_ptr<game::ItemModel>;

// Rounds each coordinate to a whole number, so that float noise cannot change a journal entry: (5,
// 0, -3) reads "(5,0,-3)".
std::string Vec(const engine::Vector3& v) {
    return "(" + std::to_string(engine::Mathf::RoundToInt(v.x)) + "," +
           std::to_string(engine::Mathf::RoundToInt(v.y)) + "," +
           std::to_string(engine::Mathf::RoundToInt(v.z)) + ")";
}

// A local player control reduced to what the facade relies on: it replays what it holds to a
// new listener (presenter first), tells its listeners of changes, and journals teleports.
class FakeLocalPlayer final : public game::ILocalPlayer {
public:
    explicit FakeLocalPlayer(harness::Journal& journal) : _journal(journal) {}

    // The replay comes before the listener is stored, and parts that are null are skipped, so a
    // control that holds nothing stays silent when it is bound.
    void AddListener(game::ILocalPlayerListener& listener) override {
        if (presenter) listener.OnLocalPlayerPresenterRegistered(presenter);
        if (inventory) listener.OnLocalPlayerInventoryRegistered(inventory);
        listeners.push_back(&listener);
    }
    // Removes every entry equal to the pointer and does nothing for a listener that is not in the
    // list, so a repeated release is harmless.
    void RemoveListener(game::ILocalPlayerListener& listener) override { std::erase(listeners, &listener); }
    engine::Vector3 GetPosition() const override { return position; }
    void Teleport(const engine::Vector3& to) override {
        position = to;
        _journal.Add("teleport " + Vec(to));
    }
    // Only the yaw is journalled, in whole degrees. It tells this overload from the one above: a
    // respawn reads "teleport (5,0,-3) yaw 90", an entrance "teleport (0,0,9)".
    void Teleport(const engine::Vector3& to, const engine::Quaternion& rotation) override {
        position = to;
        _journal.Add("teleport " + Vec(to) + " yaw " +
                     std::to_string(engine::Mathf::RoundToInt(engine::quat::EulerAngles(rotation).y)));
    }

    // The field is set before the listeners are told. A listener added during these calls gets the
    // presenter by replay and is not in the copied list, so it hears of it once.
    void RegisterPresenter(std::shared_ptr<PlayerPresenter> p) {
        presenter = std::move(p);
        for (auto* l : Snapshot()) l->OnLocalPlayerPresenterRegistered(presenter);
    }
    // Moving the pointer out empties the field before anyone is told, so a listener added from
    // then on gets no replay. The local copy keeps the presenter alive until the last listener has
    // returned.
    void UnregisterPresenter() {
        auto gone = std::move(presenter);
        for (auto* l : Snapshot()) l->OnLocalPlayerPresenterUnregistered(gone);
    }
    void RegisterInventory(std::shared_ptr<InventoryController> i) {
        inventory = std::move(i);
        for (auto* l : Snapshot()) l->OnLocalPlayerInventoryRegistered(inventory);
    }
    // Keeps the order of UnregisterPresenter: the field is empty first, and the listeners still
    // receive the inventory that leaves, so they can tell what to release.
    void UnregisterInventory() {
        auto gone = std::move(inventory);
        for (auto* l : Snapshot()) l->OnLocalPlayerInventoryUnregistered(gone);
    }

    std::shared_ptr<PlayerPresenter> presenter;
    std::shared_ptr<InventoryController> inventory;
    // Not owned. A listener has to leave the list before it is destroyed, or the next notification
    // would call through a dangling pointer.
    std::vector<game::ILocalPlayerListener*> listeners;
    engine::Vector3 position{0.0f, 0.0f, 0.0f};

private:
    // Returns a copy, so that a listener may add or remove itself while it is being told without
    // breaking the loop over the list.
    std::vector<game::ILocalPlayerListener*> Snapshot() const { return listeners; }
    harness::Journal& _journal;
};

// A unit world with an item catalogue, two registered players, a respawn point and a facade
// whose every event is journalled.
struct FacadeWorld : inventory_test::Shelf {
    // Nothing is bound here. The facade is watched before any SetPlayer, so a test's first binding
    // is journalled as well.
    FacadeWorld() : control(journal), other(journal) {
        first = Presenter(SpawnPlayer("First"));
        second = Presenter(SpawnPlayer("Second"));
        auto& point = engine::GameObject::Create("Respawn");
        // This position and the yaw of 90 degrees are what the "teleport (5,0,-3) yaw 90" entries
        // are compared with.
        point.GetTransform().SetPositionAndRotation(engine::Vector3(5, 0, -3),
                                                    engine::quat::Euler(engine::Vector3(0, 90, 0)));
        respawn = &point.AddComponent<game::RespawnView>();
        Watch();
    }
    // Runs before any member is destroyed: releasing a player calls back into the control and
    // raises events that the subscriptions write to the journal, so these must still exist.
    ~FacadeWorld() { facade.Dispose(); }

    // Runs a frame before the lookup, so that the presenter of a view spawned just before is asked
    // for only once the world has processed it.
    std::shared_ptr<PlayerPresenter> Presenter(game::UnitView& view) {
        Frame();
        return service->GetPlayers()->GetPresenter(view);
    }

    // Sorts the events by payload into four helpers: none, an item, a number and a flag. The
    // helpers are local, but the callbacks they connect outlive this call, so those capture the
    // entry's name by value.
    void Watch() {
        auto plain = [this](engine::Event<>& e, const char* what) {
            subscriptions.push_back(e.Connect(journal.Recorder<>(what)));
        };
        // A null item is written as "none", which is how emptied hands read: "current none".
        auto item = [this](engine::Event<const ItemPtr&>& e, std::string what) {
            subscriptions.push_back(e.Connect([this, what](const ItemPtr& i) {
                journal.Add(what + " " + (i ? i->typeId : std::string("none")));
            }));
        };
        // Writes the value the stat holds when the event arrives, rounded to a whole number, as in
        // "health 65".
        auto stat = [this](engine::Event<game::IStats<float>&>& e, std::string what) {
            subscriptions.push_back(e.Connect([this, what](game::IStats<float>& s) {
                journal.Add(what + " " + std::to_string(engine::Mathf::RoundToInt(s.GetValue())));
            }));
        };
        auto flag = [this](engine::Event<game::IStats<bool>&>& e, std::string what) {
            subscriptions.push_back(e.Connect([this, what](game::IStats<bool>& s) {
                journal.Add(what + (s.GetValue() ? " true" : " false"));
            }));
        };
        subscriptions.push_back(facade.OnInventoryInitializedEvent().Connect(
            [this](const std::shared_ptr<InventoryController>&) { journal.Add("inventoryInitialized"); }));
        plain(facade.OnInventoryDisposedEvent(), "inventoryDisposed");
        item(facade.OnCurrentItemChangedEvent(), "current");
        item(facade.OnItemRemovedEvent(), "removed");
        item(facade.OnItemAddedEvent(), "added");
        item(facade.OnItemEnergyFinishedChargingEvent(), "charged");
        subscriptions.push_back(facade.OnPlayerPresenterInitializedEvent().Connect(
            [this](const std::shared_ptr<PlayerPresenter>& p) {
                // Anything but the first presenter reads as "second", so the entry is meaningful
                // only while a test binds one of these two.
                journal.Add(std::string("presenterInitialized ") + (p == first ? "first" : "second"));
            }));
        plain(facade.OnPlayerPresenterDisposedEvent(), "presenterDisposed");
        stat(facade.OnHealthChangedEvent(), "health");
        stat(facade.OnOxygenChangedEvent(), "oxygen");
        stat(facade.OnStaminaChangedEvent(), "stamina");
        plain(facade.OnBeforeDeadEvent(), "beforeDead");
        plain(facade.OnDeadEvent(), "dead");
        plain(facade.OnAliveEvent(), "alive");
        plain(facade.OnDamagedEvent(), "damaged");
        stat(facade.OnEnergyStatsInitializedEvent(), "energyInitialized");
        plain(facade.OnEnergyStatsDisposedEvent(), "energyDisposed");
        stat(facade.OnEnergyStatsChangedEvent(), "energy");
        flag(facade.OnUseOxygenChangedEvent(), "useOxygen");
        flag(facade.OnInDungeonChangedEvent(), "inDungeon");
        plain(facade.OnDefeatEvent(), "defeat");
    }

    // Binds the first player with a fresh inventory.
    void BindFirst() {
        // Both parts are registered before SetPlayer, so the facade gets them by replay. Clearing
        // the journal afterwards drops the entries of that replay.
        control.RegisterPresenter(first);
        control.RegisterInventory(Controller());
        facade.SetPlayer(&control, respawn);
        journal.Clear();
    }

    // Declared before the fakes, which keep a reference to it, and before the facade. Members are
    // destroyed in reverse order, so the journal outlives whatever writes to it.
    harness::Journal journal;
    FakeLocalPlayer control;
    FakeLocalPlayer other;
    std::shared_ptr<PlayerPresenter> first;
    std::shared_ptr<PlayerPresenter> second;
    game::RespawnView* respawn = nullptr;
    game::MultiPlayerFacade facade;
    // Declared last and so destroyed first, while the facade whose events these handles belong to
    // still exists.
    std::vector<engine::Subscription> subscriptions;
};

TEST(PlayerFacade, SubscribersKeepHearingThePlayerAcrossEveryRebinding) {
    FacadeWorld w;
    // The control holds nothing yet, so binding it replays nothing; the facade only starts to
    // listen.
    w.facade.SetPlayer(&w.control, w.respawn);
    EXPECT_TRUE(w.journal.Empty());
    EXPECT_EQ(w.facade.GetPlayerPresenter(), nullptr);

    w.control.RegisterPresenter(w.first);
    w.first->GetHealth()->Change(80);
    // The presenter leaves and another unit's presenter comes (a respawned body).
    w.control.UnregisterPresenter();
    // Leaves no entry, since the presenter is no longer bound, but the health stays at 70 and is
    // the starting point of the damage further down.
    w.first->GetHealth()->Change(70);
    w.control.RegisterPresenter(w.second);
    w.second->GetOxygen()->Change(50);
    EXPECT_EQ(w.journal,
              (std::vector<std::string>{"presenterInitialized first", "health 80", "presenterDisposed",
                                        "presenterInitialized second", "oxygen 50"}));

    // A new control: everything of the old one is released, and it is no longer heard.
    w.journal.Clear();
    // Registered before the facade knows this control, so the presenter arrives by replay inside
    // SetPlayer, after the old one has been released.
    w.other.RegisterPresenter(w.first);
    w.facade.SetPlayer(&w.other, w.respawn);
    EXPECT_TRUE(w.control.listeners.empty());
    // Neither this change nor the unregistering after it may reach the journal, as both belong to
    // the control that was replaced.
    w.second->GetHealth()->Change(10);
    w.control.UnregisterPresenter();
    // Takes 5 from the 70 left above, which gives "health 65". The stat's event comes before
    // "damaged".
    w.first->Damage(nullptr, 5);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"presenterDisposed", "presenterInitialized first",
                                                   "health 65", "damaged"}));
    EXPECT_EQ(w.facade.GetPlayerPresenter(), w.first);
}

TEST(PlayerFacade, APlayerThatAlreadyHoldsBothReplaysThePresenterFirst) {
    FacadeWorld w;
    w.control.RegisterPresenter(w.first);
    w.control.RegisterInventory(w.Controller());
    // The deleters do nothing because the objects belong to others: the control is a member of the
    // fixture and the respawn view is a component of its game object. An ordinary deleter would
    // free them a second time.
    game::SinglePlayerFacade single(
        std::shared_ptr<game::ILocalPlayer>(&w.control, [](game::ILocalPlayer*) {}),
        std::shared_ptr<game::RespawnView>(w.respawn, [](game::RespawnView*) {}));
    EXPECT_EQ(single.GetPlayerPresenter(), w.first);
    EXPECT_EQ(single.GetInventoryController(), w.control.inventory);
    // A journal of its own, since Watch is connected to the fixture's facade and not to this one.
    // The bindings made in the constructor are over by now, which is why they are checked through
    // the getters.
    harness::Journal order;
    auto a = single.OnPlayerPresenterDisposedEvent().Connect(order.Recorder<>("presenterDisposed"));
    auto b = single.OnInventoryDisposedEvent().Connect(order.Recorder<>("inventoryDisposed"));
    single.Dispose();
    // Released in the facade's order, and the control no longer knows it.
    EXPECT_EQ(order, (std::vector<std::string>{"inventoryDisposed", "presenterDisposed"}));
    EXPECT_TRUE(w.control.listeners.empty());
    // Releasing what is no longer bound raises nothing.
    single.Dispose();
    EXPECT_EQ(order.Entries().size(), 2u);
}

TEST(PlayerFacade, TheEnergyBindingFollowsTheItemInTheHands) {
    FacadeWorld w;
    w.BindFirst();
    auto inventory = w.control.inventory;
    auto flashlight = w.Item("flashlight");
    auto radio = w.Item("radio");
    auto flashlightEnergy = ContainerExtensions::GetEnergy(flashlight->stats);
    // Written straight to the field before the item is carried, so no entry results; 60 is the
    // value "energyInitialized" then reports.
    flashlightEnergy->value = 60;

    inventory->Add(flashlight);
    flashlightEnergy->Change(55);
    // Adding the radio also puts it in the hands. That releases the flashlight's energy, and no
    // "energyInitialized" follows for the radio.
    inventory->Add(radio);
    // Not heard while the radio is in the hands, but the value is kept, so taking the flashlight
    // back reports 50.
    flashlightEnergy->Change(50);
    inventory->SetCurrentItem(flashlight);
    EXPECT_EQ(w.journal,
              (std::vector<std::string>{"added flashlight", "current flashlight", "energyInitialized 60",
                                        "energy 55", "added radio", "current radio", "energyDisposed",
                                        "current flashlight", "energyInitialized 50"}));

    // The inventory leaves with the flashlight in the hands: its energy stays bound until the
    // next change of player.
    w.journal.Clear();
    w.control.UnregisterInventory();
    flashlightEnergy->Change(40);
    // The other control holds nothing, so this only releases: first the presenter, then the
    // energy. The inventory has already gone and is not reported twice. The later change to 30 is
    // no longer heard.
    w.facade.SetPlayer(&w.other, w.respawn);
    flashlightEnergy->Change(30);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"inventoryDisposed", "energy 40", "presenterDisposed",
                                                   "energyDisposed"}));
}

TEST(PlayerFacade, AnItemAlreadyInTheHandsWhenBoundGetsNoEnergyBinding) {
    FacadeWorld w;
    auto inventory = w.Controller();
    auto flashlight = w.Item("flashlight");
    // Added before the facade listens. The energy is bound on a change of the current item, and
    // the replay of an inventory is not such a change, so the later change to 10 goes unheard.
    inventory->Add(flashlight);
    w.control.RegisterInventory(inventory);
    w.facade.SetPlayer(&w.control, w.respawn);
    ContainerExtensions::GetEnergy(flashlight->stats)->Change(10);
    EXPECT_EQ(w.journal, std::vector<std::string>{"inventoryInitialized"});
}

TEST(PlayerFacade, DeathDropsEveryCarriedItemBeforeItIsTold) {
    FacadeWorld w;
    w.BindFirst();
    // Each added item goes to the hands, so the flashlight, added last, is current and its energy
    // is bound when the player dies.
    for (const char* kind : {"pipe", "radio", "flashlight"}) w.control.inventory->Add(w.Item(kind));
    w.journal.Clear();
    w.first->Kill();
    // The drops lie between "beforeDead" and "dead". The hands empty once, after the last item is
    // removed, because the current item is the last to go.
    EXPECT_EQ(w.journal, (std::vector<std::string>{"health 0", "beforeDead", "removed pipe", "removed radio",
                                                   "removed flashlight", "current none", "energyDisposed",
                                                   "dead", "damaged"}));
    EXPECT_TRUE(w.control.inventory->GetItems().empty());
}

TEST(PlayerFacade, LosingALifeLeavesTheDungeonThenTeleportsThenRevives) {
    FacadeWorld w;
    w.BindFirst();
    auto lives = ContainerExtensions::GetLives(w.first->Model->stats);
    // Watch has no entry for lives, so the test adds them to the same journal to pin their place
    // among the other steps.
    auto watchLives = lives->OnChangedEvent.Connect(
        [&](game::IStats<int32_t>& s) { w.journal.Add("lives " + std::to_string(s.GetValue())); });
    // The flag and the oxygen are moved off their usual values so that restoring them shows in the
    // journal. Stamina is left alone and only its final value is checked.
    ContainerExtensions::GetInDungeon(w.first->Model->stats)->Change(true);
    w.first->GetOxygen()->Change(20);
    w.first->Kill();
    w.journal.Clear();

    w.facade.AliveLoseLife();
    // The dungeon flag is cleared first, then the lives go from 3 to 2, and the body is moved
    // while still dead: "alive" comes only after the teleport and the restored health.
    EXPECT_EQ(w.journal, (std::vector<std::string>{"inDungeon false", "lives 2", "teleport (5,0,-3) yaw 90",
                                                   "health 100", "alive", "oxygen 100"}));
    EXPECT_FALSE(w.first->IsDead());
    EXPECT_FLOAT_EQ(w.first->GetStamina()->value, 100.0f);
}

TEST(PlayerFacade, TheOtherRevivalsAndReturnsChangeOnlyWhatTheySay) {
    FacadeWorld w;
    w.BindFirst();
    auto adrenaline = w.first->GetAdrenaline();
    w.first->Kill();
    w.journal.Clear();
    // Revives on the spot, so no teleport is journalled. Adrenaline has no entry of its own and is
    // read from the stat instead.
    w.facade.AliveLoseAdrenaline();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"health 100", "alive"}));
    EXPECT_EQ(adrenaline->value, 2);

    w.journal.Clear();
    // Respawn only teleports and Defeat only raises its event. Neither costs a life, so the count
    // still reads 3.
    w.facade.Respawn();
    w.facade.Defeat();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"teleport (5,0,-3) yaw 90", "defeat"}));
    EXPECT_EQ(ContainerExtensions::GetLives(w.first->Model->stats)->value, 3);

    // The spectator's return: a revival in place that spends nothing.
    w.first->Kill();
    w.journal.Clear();
    w.facade.Alive();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"health 100", "alive"}));
    EXPECT_EQ(adrenaline->value, 2);
}

TEST(PlayerFacade, TheEntranceAlternatesBetweenItsTwoPoints) {
    FacadeWorld w;
    w.BindFirst();
    auto& door = engine::GameObject::Create("Entrance");
    auto& enter = engine::GameObject::Create("Enter", &door.GetTransform());
    auto& exit = engine::GameObject::Create("Exit", &door.GetTransform());
    // The two points differ in x and in z, so a teleport entry shows which of them was used.
    enter.GetTransform().SetPosition(engine::Vector3(1, 0, 0));
    exit.GetTransform().SetPosition(engine::Vector3(0, 0, 9));
    auto& view = door.AddComponent<game::UnitView>();
    view.data.asset =
        w.Data("entrance", game::CategoryFlag::Interaction, game::SubcategoryFlag::InteractionEntrance);
    auto& points = door.AddComponent<game::EntranceView>();
    points.enterPosition = &enter.GetTransform();
    points.exitPosition = &exit.GetTransform();
    game::EntrancePresenter entrance;
    entrance.Initialize(view, std::make_shared<game::InteractableModel>());

    // The first toggle goes to exitPosition, (0,0,9), and sets the dungeon flag; the second goes
    // to enterPosition, (1,0,0), and clears it. In both the teleport comes before the flag.
    w.facade.ToggleEntrance(entrance);
    w.facade.ToggleEntrance(entrance);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"teleport (0,0,9)", "inDungeon true", "teleport (1,0,0)",
                                                   "inDungeon false"}));
}

TEST(PlayerFacade, WithoutABoundPlayerTheOperationsDoNothing) {
    FacadeWorld w;
    // The control holds neither part and there is no respawn point, so neither this call nor
    // Dispose has anything to report.
    w.facade.SetPlayer(&w.control, nullptr);
    w.facade.Dispose();
    w.facade.AliveLoseAdrenaline();
    w.facade.AliveLoseLife();
    w.facade.Alive();
    w.facade.Reset();
    w.facade.Respawn();
    EXPECT_TRUE(w.journal.Empty());
    // The journal stays empty, but the call is not silent: AliveLoseLife leaves a warning in the
    // log.
    EXPECT_TRUE(
        w.log->Contains(engine::LogLevel::Warning, "[MultiPlayerFacade] AliveLoseLife needs a bound"));

    // A destroyed respawn point: a life is still spent and the player revived where it is.
    w.BindFirst();
    w.first->Kill();
    // Destroyed at once rather than at the end of a frame, so the point is already gone when
    // AliveLoseLife runs. The teleport is then skipped, while the lives still go from 3 to 2.
    engine::Object::DestroyImmediate(&w.respawn->GetGameObject());
    w.journal.Clear();
    w.facade.AliveLoseLife();
    EXPECT_EQ(w.journal, (std::vector<std::string>{"health 100", "alive"}));
    EXPECT_EQ(ContainerExtensions::GetLives(w.first->Model->stats)->value, 2);
}

}  // namespace
