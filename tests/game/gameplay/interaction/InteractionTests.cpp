/*
 * Tests what one press of the interact key does to whatever the interaction ray holds.
 * InteractionWorld sets the receiver by hand, sends the key through the input system and steps
 * frames; the feature then acts on fakes that leave a trace in a journal, or on real doors, items
 * and players that the tests query directly. A world starts with no inventory and no local player
 * bound in the facade, and tests that need them assign them part way through, to compare a press
 * before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../characters/inventory/InventoryTestSupport.h"
#include "../FakePlayerFacade.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/input/InputMaster.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/gameplay/interaction/DoorToggle.h"
#include "game/gameplay/interaction/InteractionFeature.h"
#include "harness/GameHarness.h"
#include "harness/Journal.h"

namespace {

using game::CategoryFlag;
using game::FeatureFlag;
using game::SubcategoryFlag;

// The market is reduced to Sell. The interface asks for the three events, and nothing here raises
// them.
struct FakeMarket final : game::IMarketFeature {
    explicit FakeMarket(harness::Journal& journal) : journal(journal) {}
    engine::Event<game::MarketPresenter&, int, int>& OnSoldEvent() override { return sold; }
    engine::Event<int>& OnProfitIncrementEvent() override { return profit; }
    engine::Event<const engine::Vector3&>& OnSellReactionEvent() override { return reaction; }
    // Sells what the zone holds; an empty zone sells nothing.
    void Sell() override {
        // The zone is emptied after the journal entry, so a second press would add nothing. The
        // count goes into the entry: two items give "sold 2".
        if (items == 0) return;
        journal.Add("sold " + std::to_string(items));
        items = 0;
    }
    harness::Journal& journal;
    int items = 0;
    engine::Event<game::MarketPresenter&, int, int> sold;
    engine::Event<int> profit;
    engine::Event<const engine::Vector3&> reaction;
};

struct FakeStation final : game::IStationFeature {
    explicit FakeStation(harness::Journal& journal) : journal(journal) {}
    void Open() override { journal.Add("station open"); }
    void Close() override { journal.Add("station close"); }
    harness::Journal& journal;
};

// A unit world with an item catalogue, the real input actions with the player's map enabled,
// the interaction ray (its receiver set by the test) and the feature over a fake local player,
// market and station.
struct InteractionWorld : inventory_test::Shelf {
    InteractionWorld() {
        engine::AssetDatabase::Current().SetRoot(harness::AssetsDirectory());
        harness::RegisterAllTypes();
        input = std::make_shared<game::InputMaster>();
        input->EnablePlayer();
        raycast =
            std::make_shared<game::KPlayerInteractionRaycast>(std::make_shared<game::PlayerRaycastData>());
        market = std::make_shared<FakeMarket>(journal);
        // No terminal: its interactable then does nothing.
        feature = std::make_shared<game::InteractionFeature>(input, raycast, facade, service, market,
                                                             std::make_shared<FakeStation>(journal), nullptr,
                                                             std::make_shared<game::DoorToggle>(service));
        // The player is spawned but not bound to the facade, so the feature finds no local player
        // until a test sets `facade->presenter`.
        player = &SpawnPlayer();
        Frame();
    }
    game::UnitView& Interactable(const std::string& typeId, SubcategoryFlag subcategory) {
        return Spawn(Data(typeId, CategoryFlag::Interaction, subcategory, FeatureFlag::Interact), typeId);
    }
    game::UnitView& Door() {
        auto& door = Interactable("door", SubcategoryFlag::InteractionDoor);
        engine::GameObject::Create("Leaf", &door.GetTransform()).AddComponent<game::DoorView>();
        return door;
    }
    game::UnitView& Entrance() {
        auto& entrance = Interactable("entrance", SubcategoryFlag::InteractionEntrance);
        auto& view = entrance.GetGameObject().AddComponent<game::EntranceView>();
        view.enterPosition = engine::GameObject::Create("Enter", &entrance.GetTransform()).GetTransform();
        view.exitPosition = engine::GameObject::Create("Exit", &entrance.GetTransform()).GetTransform();
        return entrance;
    }
    // Aims at `target` (none for null) and presses Interact for one frame.
    void Press(game::UnitView* target) {
        raycast->SetReceiver(target);
        PressAsAimed(target);
    }
    // Presses Interact for one frame at whatever the ray holds; `target` names the entrance
    // the facade should have been asked to use.
    void PressAsAimed(game::UnitView* target = nullptr) {
        auto& keyboard = engine::input::InputSystem::Of(app).GetKeyboard();
        // Press and release each get a frame of their own, so that the next call is a fresh press
        // and not a key still held.
        keyboard.Press(engine::input::Key::E);
        Frame();
        keyboard.Release(engine::input::Key::E);
        Frame();
        // Entrance requests reach the facade as presenter pointers. Turning them into journal
        // entries lets them be compared like the rest, and the list is then cleared so that the
        // next press does not report them again. With no target, an entrance used is reported as
        // "another entrance".
        for (game::EntrancePresenter* entrance : facade->entrances)
            journal.Add(target && entrance == Presenter<game::EntrancePresenter>(*target)
                            ? "entrance"
                            : "another entrance");
        facade->entrances.clear();
    }
    template <class T>
    T* Presenter(game::UnitView& view) {
        // The bare pointer comes out of a temporary smart pointer, so it is good only while
        // something else, such as the unit service, keeps the presenter.
        return service->GetInteractables()->GetPresenter<T>(view).get();
    }
    // The presenter is not checked for null, so call this only for a door the service has already
    // registered.
    bool DoorOpen(game::UnitView& door) { return Presenter<game::DoorPresenter>(door)->GetStateValue(); }

    // Declared before the market and the feature, so it is destroyed after them: the fakes hold
    // only a reference to it.
    harness::Journal journal;
    std::shared_ptr<gameplay_test::FakePlayerFacade> facade =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<game::InputMaster> input;
    std::shared_ptr<game::KPlayerInteractionRaycast> raycast;
    std::shared_ptr<FakeMarket> market;
    std::shared_ptr<game::InteractionFeature> feature;
    game::UnitView* player = nullptr;
};

TEST(InteractionFeature, APressRunsTheExecutorOfTheAimedUnitsKindAndNothingElse) {
    struct Case {
        const char* name;
        // Spawns the target in the world it is given, since each case runs in a world of its own;
        // null means nothing is aimed at.
        std::function<game::UnitView*(InteractionWorld&)> aim;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"nothing aimed", [](InteractionWorld&) { return nullptr; }, {}},
        {"a ladder",
         [](InteractionWorld& w) { return &w.Interactable("ladder", SubcategoryFlag::InteractionLadder); },
         {}},
        {"the sell point, empty",
         [](InteractionWorld& w) { return &w.Interactable("sell", SubcategoryFlag::InteractionMarketSell); },
         {}},
        {"the sell point with two items",
         [](InteractionWorld& w) {
             w.market->items = 2;
             return &w.Interactable("sell", SubcategoryFlag::InteractionMarketSell);
         },
         {"sold 2"}},
        {"the open button",
         [](InteractionWorld& w) {
             return &w.Interactable("open", SubcategoryFlag::InteractionStationDoorOpen);
         },
         {"station open"}},
        {"the close button",
         [](InteractionWorld& w) {
             return &w.Interactable("close", SubcategoryFlag::InteractionStationDoorClose);
         },
         {"station close"}},
        {"the entrance", [](InteractionWorld& w) { return &w.Entrance(); }, {"entrance"}},
        {"the terminal, not in this scene",
         [](InteractionWorld& w) {
             return &w.Interactable("terminal", SubcategoryFlag::InteractionTerminal);
         },
         {}},
        {"a monster",
         [](InteractionWorld& w) { return &w.Spawn(w.Data("monster", CategoryFlag::Monster)); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionWorld w;
        game::UnitView* target = c.aim(w);
        w.Frame();
        w.Press(target);
        // The whole journal is compared, so an extra action fails the case just as a missing one
        // does.
        EXPECT_EQ(w.journal, c.expected);
    }

    // Aimed at in the last frame, destroyed since: the press finds no receiver.
    InteractionWorld w;
    auto& button = w.Interactable("close", SubcategoryFlag::InteractionStationDoorClose);
    w.Frame();
    w.raycast->SetReceiver(&button);
    engine::Object::Destroy(&button.GetGameObject());
    w.Frame();
    EXPECT_FALSE(w.feature->CanInteract(w.raycast->GetReceiver()));
    // Press would set the receiver again, so PressAsAimed is used to keep what the ray holds. A
    // press that still reached the destroyed button would leave "station close" in the journal.
    w.PressAsAimed();
    EXPECT_TRUE(w.journal.Empty());
}

TEST(InteractionFeature, AnAimedItemGoesIntoTheHandsOnlyOnceThereIsAnInventory) {
    InteractionWorld w;
    auto& pipe = w.Spawn(w.Data("pipe", CategoryFlag::Item, SubcategoryFlag::None, FeatureFlag::Interact));
    w.Frame();
    const auto model = w.service->GetItems()->GetModel(pipe);

    // The owned state must stay false here: a press may not mark the item as taken when there is
    // nowhere to put it.
    w.Press(&pipe);
    EXPECT_FALSE(game::ContainerExtensions::GetOwnedState(model->stats)->GetValue()) << "no inventory yet";

    w.facade->inventory = w.Controller();
    w.Press(&pipe);
    EXPECT_EQ(w.facade->inventory->GetCurrentItem(), model);
    EXPECT_EQ(w.facade->inventory->GetItems().size(), 1u);
    // The ray is aimed at the pipe that was just taken, whose model is already in the list, so the
    // count must stay at 1.
    w.Press(&pipe);
    EXPECT_EQ(w.facade->inventory->GetItems().size(), 1u) << "an item already carried changes nothing";

    // The energy charger needs the inventory too: without one the press does nothing.
    w.facade->inventory = nullptr;
    w.Press(&w.Interactable("charger", SubcategoryFlag::InteractionEnergyCharger));
    EXPECT_TRUE(w.journal.Empty());
}

TEST(InteractionFeature, TheOxygenChargerChargesTheLocalPlayerOnceItExists) {
    InteractionWorld w;
    auto& charger = w.Interactable("oxygen", SubcategoryFlag::InteractionOxygenCharger);
    w.Frame();
    const auto presenter = w.service->GetPlayers()->GetPresenter(*w.player);
    presenter->GetOxygen()->Change(10.0f);
    int charges = 0;
    const engine::Subscription counted =
        presenter->OnPlayerOxygenChargedEvent.Connect([&charges](game::PlayerPresenter&) { ++charges; });
    w.Press(&charger);
    EXPECT_EQ(charges, 0) << "no local player bound yet";
    // The player was in the unit service all along; what the first press lacked was the facade's
    // presenter.
    w.facade->presenter = presenter;
    w.Press(&charger);
    EXPECT_EQ(charges, 1);
}

TEST(InteractionFeature, ADoorSwingsEachPressAndOnlyRegisteredDoorsAreToggled) {
    InteractionWorld w;
    auto& door = w.Door();
    auto& charger = w.Interactable("charger", SubcategoryFlag::InteractionEnergyCharger);
    // Never injected, so never registered.
    auto& stray = w.Spawn(w.Data("door", CategoryFlag::Interaction), "Stray", false);
    w.Frame();
    ASSERT_FALSE(w.DoorOpen(door));
    w.Press(&door);
    EXPECT_TRUE(w.DoorOpen(door));
    // The second press closes the door again, which shows that a press flips the state and does
    // not just open it.
    w.Press(&door);
    EXPECT_FALSE(w.DoorOpen(door));

    // Calling the toggle directly leaves out the feature's choice by kind, so the refusal tested
    // here is the toggle's own. The stray has the same type id as the door, yet the real door must
    // not swing for it.
    game::DoorToggle toggle(w.service);
    toggle.ToggleDoor(charger);  // its presenter is not a door's
    toggle.ToggleDoor(stray);
    EXPECT_FALSE(
        game::ContainerExtensions::HasState(w.service->GetInteractables()->GetModel(charger)->stats));
    EXPECT_FALSE(w.DoorOpen(door));
}

TEST(InteractionFeature, AfterDisposeAPressDoesNothing) {
    InteractionWorld w;
    auto& door = w.Door();
    w.Frame();
    w.feature->Dispose();
    // A second Dispose must do no harm. The key press after it still goes through the input
    // system, but the feature no longer acts on it, while CanInteract goes on answering for the
    // unit it is given.
    w.feature->Dispose();
    w.Press(&door);
    EXPECT_FALSE(w.DoorOpen(door));
    EXPECT_TRUE(w.feature->CanInteract(&door));
    EXPECT_FALSE(w.feature->CanInteract(nullptr));
}

}  // namespace
