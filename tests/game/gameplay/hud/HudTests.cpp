/*
 * Drives the HUD presenters by hand: a test builds a view from scene objects, puts a presenter
 * over it, raises the fake facade's events and reads the result off images, texts, active flags
 * and run counts. The damage and inventory tests use fixtures because their state builds up step
 * by step, and later steps rely on earlier ones. The inventory strip works over a real controller
 * whose events are passed on through the facade. Each presenter is also disposed in some test,
 * followed by more events, to show that its view no longer follows them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../../characters/inventory/InventoryTestSupport.h"
#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/localization/LnFormat.h"
#include "game/core/settings/SettingsPresenter.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/core/units/UnitFactories.h"
#include "game/gameplay/hud/UIPlayerDamagePresenter.h"
#include "game/gameplay/hud/UIPlayerInputPresenter.h"
#include "game/gameplay/hud/UIPlayerInventoryPresenter.h"
#include "game/gameplay/hud/UIPlayerStatsPresenter.h"
#include "harness/GameHarness.h"
#include "harness/TestApp.h"

namespace {

using gameplay_test::FakePlayerFacade;
using gameplay_test::Share;
using Item = std::shared_ptr<game::ItemModel>;

// A runnable that counts what is asked of it; the test says when it completes.
struct CountingRunnable : game::AbstractRunnable {
    int runs = 0;
    int stops = 0;
    int finishStates = 0;
    bool running = false;

    void SetStartState() override {}
    void SetFinishState() override { ++finishStates; }
    // Run only records the start and never completes by itself, so a flash stays in progress until
    // a test calls Complete, and a second hit can be made to land within it.
    void Run() override {
        ++runs;
        running = true;
    }
    void Stop() override {
        ++stops;
        running = false;
        events.onStopped.Raise();
    }
    void Complete() {
        running = false;
        events.onComplete.Raise();
    }

    ENGINE_FIELDS_DERIVED(CountingRunnable, game::AbstractRunnable)
};

CountingRunnable& AddRunnable(const std::string& name) {
    return engine::GameObject::Create(name).AddComponent<CountingRunnable>();
}

struct DamageFixture {
    DamageFixture() {
        auto& object = engine::GameObject::Create("Damage");
        object.SetActive(false);
        view = &object.AddComponent<game::UIPlayerDamageView>();
        view->flashRunnable = flash;
        view->flickRunnable = flick;
        object.SetActive(true);
        health.max = 100.0f;
        health.value = 100.0f;
        presenter = std::make_unique<game::UIPlayerDamagePresenter>(
            Share(*view), facade, std::make_shared<game::PlayerStatsData>());
    }
    void Health(float value) {
        health.value = value;
        facade->healthChanged.Raise(health);
    }
    void Hit(float value) {
        // Health goes first, so the presenter already knows the new level when the damage event
        // comes. That is why Hit(15) starts the flicker and no flash: the flash count stays at 2
        // there.
        Health(value);
        facade->damaged.Raise();
    }

    // Members are built in this order: the application has to exist before the two AddRunnable
    // initialisers create scene objects, and the presenter, declared last, is destroyed before the
    // facade and application it works with.
    harness::TestApp t;
    CountingRunnable& flash = AddRunnable("Flash");
    CountingRunnable& flick = AddRunnable("Flick");
    game::UIPlayerDamageView* view = nullptr;
    std::shared_ptr<FakePlayerFacade> facade = std::make_shared<FakePlayerFacade>();
    game::FloatStatsModel health;
    std::unique_ptr<game::UIPlayerDamagePresenter> presenter;
};

TEST(UIPlayerDamage, HitsFlashOnceAtATimeUntilHealthIsLowThenTheFlickerRunsAlone) {
    DamageFixture f;
    // The first hit starts run 1. The hit at 80 comes while that run is still open and is dropped,
    // not queued: after the flash completes, the hit at 25 makes run 2, not run 3.
    f.Hit(90.0f);
    f.Hit(80.0f);
    EXPECT_EQ(f.flash.runs, 1) << "a second hit within one flash";
    f.flash.Complete();
    EXPECT_FALSE(f.view->IsFlashed());
    f.Hit(25.0f);
    EXPECT_EQ(f.flash.runs, 2);
    f.flash.Complete();

    // Falling to the threshold (20) or below starts the flicker once and stops any flash.
    f.Hit(15.0f);
    EXPECT_EQ(f.flick.runs, 1);
    EXPECT_EQ(f.flash.runs, 2);
    // A repeated 15, a lower 10 and then exactly 20, which still counts as low, all keep the one
    // flicker going. Neither the flicker nor the flash gets a new run.
    f.Hit(15.0f);
    f.Hit(10.0f);
    f.Health(20.0f);
    EXPECT_EQ(f.flick.runs, 1);
    EXPECT_EQ(f.flash.runs, 2);

    // Healing above it stops the flicker and puts the overlay at rest.
    const int finishes = f.flash.finishStates;
    // One step above the threshold is enough. The rest state is set through the flash runnable's
    // finish state, exactly once, though it is the flicker that was stopped.
    f.Health(21.0f);
    EXPECT_EQ(f.flick.stops, 1);
    EXPECT_FALSE(f.flick.running);
    EXPECT_EQ(f.flash.finishStates, finishes + 1);
    f.Health(50.0f);
    EXPECT_EQ(f.flick.stops, 1);
    f.facade->damaged.Raise();
    EXPECT_EQ(f.flash.runs, 3);

    // Disabled mid-flash: both stop, the overlay rests, and the next hit flashes again.
    f.view->GetGameObject().SetActive(false);
    EXPECT_FALSE(f.flash.running);
    EXPECT_FALSE(f.view->IsFlashed());
    // Run 3 was never completed, so without the reset on disabling, the next hit would be dropped
    // as falling within a flash.
    f.view->GetGameObject().SetActive(true);
    f.facade->damaged.Raise();
    EXPECT_EQ(f.flash.runs, 4);

    f.presenter->Dispose();
    // A disposed presenter gets the end of run 4 and then a hit at 5, well below the threshold. If
    // it were still listening, the flicker would start a second time.
    f.flash.Complete();
    f.Hit(5.0f);
    EXPECT_EQ(f.flash.runs, 4);
    EXPECT_EQ(f.flick.runs, 1);
}

TEST(UIStatsIndicator, MapsTheFractionOntoItsPartOfTheImage) {
    struct Case {
        float percent, minValue, maxValue;
        bool inverted;
        float fill;
    };
    // The expected fills come from clamping the fraction to 0..1, taking one minus it when
    // inverted, and placing it between the two bounds. For 0.5 in 0.2..0.8 that gives 0.2 + 0.5 *
    // 0.6 = 0.5; for an inverted 1.0 it gives 0.2 + 0 * 0.6 = 0.2. Out of range, 1.5 ends at the
    // upper bound 0.5 and -1 at the lower bound 0.1, where NaN goes too.
    const std::vector<Case> cases = {
        {0.25f, 0.0f, 1.0f, true, 0.75f},
        {0.25f, 0.0f, 1.0f, false, 0.25f},
        {0.5f, 0.2f, 0.8f, false, 0.5f},
        {1.0f, 0.2f, 0.8f, true, 0.2f},
        {1.5f, 0.0f, 0.5f, false, 0.5f},
        {-1.0f, 0.1f, 1.0f, false, 0.1f},
        {std::numeric_limits<float>::quiet_NaN(), 0.1f, 1.0f, false, 0.1f},
    };
    harness::TestApp t;
    auto& image = engine::GameObject::Create("Fill").AddComponent<engine::ui::Image>();
    for (const auto& c : cases) {
        game::UIStatsIndicator bar{nullptr, image, c.minValue, c.maxValue, c.inverted};
        bar.SetValue(c.percent);
        EXPECT_NEAR(image.GetFillAmount(), c.fill, 1e-6f) << c.percent << (c.inverted ? " inverted" : "");
    }
}

TEST(UIPlayerStats, BarsFollowTheirStatsAndTheEnergyBarShowsOnlyWhileThereIsEnergy) {
    harness::TestApp t;
    auto& object = engine::GameObject::Create("Stats");
    auto& view = object.AddComponent<game::UIPlayerStatsView>();
    std::vector<engine::ui::Image*> fills;
    for (game::UIStatsIndicator* bar : {&view.health, &view.oxygen, &view.stamina, &view.energy}) {
        auto& indicator = engine::GameObject::Create("Bar", &object.GetTransform());
        bar->indicator = indicator;
        bar->fill =
            &engine::GameObject::Create("Fill", &indicator.GetTransform()).AddComponent<engine::ui::Image>();
        fills.push_back(bar->fill.Get());
    }
    view.oxygen.inverted = true;
    // Energy starts hidden, so that only energyStatsInitialized can account for its appearing; the
    // other three bars stay active throughout.
    view.energy.indicator->SetActive(false);
    auto facade = std::make_shared<FakePlayerFacade>();
    game::UIPlayerStatsPresenter presenter(Share(view), facade);

    game::FloatStatsModel stat;
    // 50 of 200 is 0.25. Health and stamina show it as it is, while the inverted oxygen bar shows
    // 1 - 0.25 = 0.75.
    stat.max = 200.0f;
    stat.value = 50.0f;
    facade->healthChanged.Raise(stat);
    facade->oxygenChanged.Raise(stat);
    facade->staminaChanged.Raise(stat);
    EXPECT_FLOAT_EQ(fills[0]->GetFillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(fills[1]->GetFillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(fills[2]->GetFillAmount(), 0.25f);

    // The value is still 50, so a plain division by this zero maximum would give infinity, and
    // clamping that would show a full bar; the expected fill is 0.
    stat.max = 0.0f;
    facade->energyStatsInitialized.Raise(stat);
    EXPECT_TRUE(view.energy.indicator->ActiveSelf());
    EXPECT_FLOAT_EQ(fills[3]->GetFillAmount(), 0.0f) << "no maximum shows empty";
    stat.max = 100.0f;
    facade->energyStatsChanged.Raise(stat);
    EXPECT_FLOAT_EQ(fills[3]->GetFillAmount(), 0.5f);
    facade->energyStatsDisposed.Raise();
    EXPECT_FALSE(view.energy.indicator->ActiveSelf());

    presenter.Dispose();
    // 100 of 100 would fill the bar, so a fill still at 0.25 shows that the disposed presenter
    // ignored the event.
    stat.value = 100.0f;
    facade->healthChanged.Raise(stat);
    EXPECT_FLOAT_EQ(fills[0]->GetFillAmount(), 0.25f);
}

// A strip of `count` slots, each with an icon, a button and two counted looks, over a real
// inventory controller whose events reach the presenter through the facade.
struct StripFixture : inventory_test::Shelf {
    // The defaults leave room for one more item than there are slots, which lets a test carry an
    // item that the strip cannot show.
    explicit StripFixture(int32_t slotCount = 3, int32_t capacity = 4) {
        auto& strip = engine::GameObject::Create("Inventory");
        view = &strip.AddComponent<game::UIPlayerInventoryView>();
        view->weight =
            &engine::GameObject::Create("Weight", &strip.GetTransform()).AddComponent<engine::ui::Text>();
        for (int32_t i = 0; i < slotCount; ++i) {
            auto& object = engine::GameObject::Create("Slot" + std::to_string(i + 1), &strip.GetTransform());
            auto& slot = object.AddComponent<game::UIPlayerInventorySlotView>();
            auto& icon = engine::GameObject::Create("Icon", &object.GetTransform());
            icon.SetActive(false);
            slot.icon = &icon.AddComponent<engine::ui::Image>();
            slot.button = &object.AddComponent<engine::ui::Button>();
            slot.selectedState = &AddRunnable("Selected");
            slot.unselectedState = &AddRunnable("Unselected");
            view->slots.push_back(slot);
            slots.push_back(&slot);
        }
        // Icon names derive from the type id, "pipe" becoming "pipe-icon", so a test can tell from
        // the sprite which item a slot shows.
        for (auto& entry : inventoryServiceData->items) entry.icon = entry.unit.asset->typeId + "-icon";
        presenter = std::make_unique<game::UIPlayerInventoryPresenter>(Share(*view), facade, database);
        controller = Controller(capacity);
        Forward();
    }

    // The item events are connected before inventoryInitialized is raised, and the presenter
    // already exists by then, so it misses neither the controller nor a later change. Each handler
    // captures `this`, so the fixture must stay where it was built. The subscriptions are kept to
    // hold the connections open.
    void Forward() {
        forwarding.push_back(controller->OnItemAddedEvent.Connect(
            [this](const game::InventoryController::Item& i) { facade->itemAdded.Raise(i); }));
        forwarding.push_back(controller->OnItemRemovedEvent.Connect(
            [this](const game::InventoryController::Item& i) { facade->itemRemoved.Raise(i); }));
        forwarding.push_back(controller->OnCurrentItemChangedEvent.Connect(
            [this](const game::InventoryController::Item& i) { facade->currentItemChanged.Raise(i); }));
        facade->inventoryInitialized.Raise(controller);
    }

    // The icon each slot shows, "" for a hidden one.
    std::vector<std::string> Icons() const {
        std::vector<std::string> out;
        for (auto* slot : slots)
            out.push_back(slot->Icon()->GetGameObject().ActiveSelf() ? slot->Icon()->GetSprite() : "");
        return out;
    }
    static CountingRunnable& Look(engine::Ref<game::AbstractRunnable>& look) {
        return static_cast<CountingRunnable&>(*look.Get());
    }
    // The slot whose selected look ran last after its unselected look, per slot.
    int SelectedSlot() {
        // Compares the run counts with the baseline from the last Mark, gives the highest slot
        // index whose selected look has run since, or -1 if none has, and then takes a new
        // baseline. Asking twice in a row therefore gives -1 the second time.
        int selected = -1;
        for (size_t i = 0; i < slots.size(); ++i)
            if (Look(slots[i]->selectedState).runs > selectedRuns[i]) selected = static_cast<int>(i);
        Mark();
        return selected;
    }
    void Mark() {
        selectedRuns.clear();
        for (auto* slot : slots) selectedRuns.push_back(Look(slot->selectedState).runs);
    }

    std::shared_ptr<FakePlayerFacade> facade = std::make_shared<FakePlayerFacade>();
    game::UIPlayerInventoryView* view = nullptr;
    std::vector<game::UIPlayerInventorySlotView*> slots;
    std::unique_ptr<game::UIPlayerInventoryPresenter> presenter;
    std::shared_ptr<game::InventoryController> controller;
    std::vector<engine::Subscription> forwarding;
    // Before the first Mark the baseline is eight zeros, enough for strips of up to eight slots,
    // and runs made since construction count as new.
    std::vector<int> selectedRuns = std::vector<int>(8, 0);
};

TEST(UIPlayerInventory, ItemsTakeTheFirstFreeSlotAndTheSelectedSlotFollowsTheHands) {
    StripFixture f;
    EXPECT_EQ(f.view->Weight()->GetText(), game::LnFormat::Weight(0.0f));
    const Item pipe = f.Item("pipe"), radio = f.Item("radio"), light = f.Item("flashlight");
    f.controller->Add(pipe);
    f.controller->Add(radio);
    f.controller->Add(light);
    EXPECT_EQ(f.Icons(), (std::vector<std::string>{"pipe-icon", "radio-icon", "flashlight-icon"}));
    EXPECT_EQ(f.SelectedSlot(), 2);
    // The expected weights fit 2.5 for a pipe, 4 for a radio and 1 for a flashlight: 7.5 together,
    // 3.5 without the radio, and 2.5 + 1 + 2.5 + 4 = 10 once a second pipe and radio have been
    // added.
    EXPECT_EQ(f.view->Weight()->GetText(), game::LnFormat::Weight(7.5f));

    // Removing an item leaves a gap and does not move the flashlight down. The next item added
    // takes slot 1, the first free one.
    f.controller->Remove(radio);
    EXPECT_EQ(f.Icons(), (std::vector<std::string>{"pipe-icon", "", "flashlight-icon"}));
    EXPECT_EQ(f.view->Weight()->GetText(), game::LnFormat::Weight(3.5f));
    const Item second = f.Item("pipe");
    f.controller->Add(second);
    EXPECT_EQ(f.Icons(), (std::vector<std::string>{"pipe-icon", "pipe-icon", "flashlight-icon"}));
    EXPECT_EQ(f.SelectedSlot(), 1);

    // The fourth item is carried without a slot.
    const Item radio2 = f.Item("radio");
    f.controller->Add(radio2);
    EXPECT_EQ(f.Icons(), (std::vector<std::string>{"pipe-icon", "pipe-icon", "flashlight-icon"}));
    // The second radio is in the hands but has no slot to light up, so no selected look runs; its
    // weight still counts.
    EXPECT_EQ(f.SelectedSlot(), -1);
    EXPECT_EQ(f.view->Weight()->GetText(), game::LnFormat::Weight(10.0f));

    f.slots[0]->Button()->Click();
    EXPECT_EQ(f.controller->GetCurrentItem(), pipe);
    EXPECT_EQ(f.SelectedSlot(), 0);

    // A new strip over the same controller shows the first three in list order.
    f.facade->inventoryDisposed.Raise();
    EXPECT_EQ(f.Icons(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(f.view->Weight()->GetText(), game::LnFormat::Weight(0.0f));
    f.slots[1]->Button()->Click();
    EXPECT_EQ(f.controller->GetCurrentItem(), pipe) << "no controller: clicks do nothing";
    f.facade->inventoryInitialized.Raise(f.controller);
    // The controller's list is now pipe, flashlight, pipe, radio. The second pipe had filled the
    // gap in slot 1 but was added after the flashlight, so it comes third here.
    EXPECT_EQ(f.Icons(), (std::vector<std::string>{"pipe-icon", "flashlight-icon", "pipe-icon"}));
    EXPECT_EQ(f.SelectedSlot(), 0);
}

TEST(UIPlayerInventory, AnEmptySlotEmptiesTheHandsAndATwoHandedItemBlocksEveryClick) {
    StripFixture f;
    const Item pipe = f.Item("pipe");
    f.controller->Add(pipe);
    // Drops the selection made by Add, so the next SelectedSlot reports the click alone.
    f.Mark();
    f.slots[2]->Button()->Click();
    EXPECT_EQ(f.controller->GetCurrentItem(), nullptr);
    EXPECT_EQ(f.SelectedSlot(), 2) << "the empty hand shows as its slot";
    EXPECT_EQ(f.Icons()[0], "pipe-icon");

    f.controller->Remove(pipe);
    const Item engineBlock = f.Item("engine");
    f.controller->Add(engineBlock);
    ASSERT_EQ(f.controller->GetCurrentItem(), engineBlock);
    f.Mark();
    // The clicks cover the item's own slot as well as the two empty ones, and none of them may run
    // a selected look.
    for (auto* slot : f.slots) slot->Button()->Click();
    EXPECT_EQ(f.controller->GetCurrentItem(), engineBlock);
    EXPECT_EQ(f.SelectedSlot(), -1);

    f.presenter->Dispose();
    // The forwarding is still connected, so the removal does reach the facade; only the presenter
    // has stopped listening.
    f.controller->Remove(engineBlock);
    EXPECT_EQ(f.Icons()[0], "engine-icon") << "a disposed strip follows nothing";
}

// The context buttons over the real features: the ray's receiver, the hands and the settings.
TEST(UIPlayerInput, ButtonsFollowTheRayAndTheHandsAndSettingsOpensTheScreen) {
    harness::GameHarness h;
    h.StartRoot();
    auto& hud = engine::GameObject::Create("Input");
    auto& view = hud.AddComponent<game::UIPlayerInputView>();
    view.interactionButton = engine::GameObject::Create("Interact", &hud.GetTransform());
    view.dropButton = engine::GameObject::Create("Drop", &hud.GetTransform());
    view.actionButton = engine::GameObject::Create("Action", &hud.GetTransform());
    view.settingsButton =
        &engine::GameObject::Create("Settings", &hud.GetTransform()).AddComponent<engine::ui::Button>();
    auto& settingsObject = engine::GameObject::Create("SettingsView");
    auto& settingsView = settingsObject.AddComponent<game::SettingsView>();
    auto& screen = engine::GameObject::Create("Screen", &settingsObject.GetTransform());
    screen.SetActive(false);
    settingsView.screen = screen;

    auto unitData = std::make_shared<game::UnitServiceData>();
    auto lightData = std::make_shared<game::UnitData>();
    lightData->typeId = "flashlight";
    lightData->category = game::CategoryFlag::Item;
    lightData->subcategory = game::SubcategoryFlag::ItemFlashlight;
    auto pipeData = std::make_shared<game::UnitData>();
    pipeData->typeId = "pipe";
    pipeData->category = game::CategoryFlag::Item;
    unitData->items = {{"", lightData}, {"", pipeData}};

    auto facade = std::make_shared<FakePlayerFacade>();
    auto raycast =
        std::make_shared<game::KPlayerInteractionRaycast>(std::make_shared<game::PlayerRaycastData>());
    auto settings = std::make_shared<game::SettingsPresenter>(
        Share(settingsView), h.Resolve<game::SettingsService>(), h.Resolve<game::TimeScaleService>());
    // The feature gets only the raycast and the facade. The other collaborators are null, as this
    // test never presses the interact key.
    auto interaction = std::make_shared<game::InteractionFeature>(nullptr, raycast, facade, nullptr, nullptr,
                                                                  nullptr, nullptr, nullptr);
    auto action = std::make_shared<game::ActionFeature>(
        nullptr, facade, nullptr, std::make_shared<game::UnitDatabaseService>(unitData));
    game::UIPlayerInputPresenter presenter(raycast, Share(view), settings, interaction, action, facade);
    EXPECT_TRUE(view.DropButton()->ActiveSelf()) << "the scene's state stands until a change";

    auto& door = engine::GameObject::Create("Door").AddComponent<game::UnitView>();
    raycast->SetReceiver(&door);
    EXPECT_TRUE(view.InteractionButton()->ActiveSelf());
    raycast->SetReceiver(nullptr);
    EXPECT_FALSE(view.InteractionButton()->ActiveSelf());

    game::ItemCreationData light;
    light.TypeId = "flashlight";
    game::ItemCreationData pipe;
    pipe.TypeId = "pipe";
    struct Case {
        Item item;
        bool drop, action;
    };
    // The empty hands come last, right after the pipe has left the drop button showing, so that
    // button has to be actively hidden.
    for (const Case& c : std::vector<Case>{{game::ItemFactory::CreateFlashlightItem(light), true, true},
                                           {game::ItemFactory::CreateSimpleItem(pipe), true, false},
                                           {nullptr, false, false}}) {
        facade->currentItemChanged.Raise(c.item);
        EXPECT_EQ(view.DropButton()->ActiveSelf(), c.drop);
        EXPECT_EQ(view.ActionButton()->ActiveSelf(), c.action);
    }

    view.SettingButton()->Click();
    EXPECT_TRUE(screen.ActiveSelf());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);

    // The interact button has been hidden since the receiver was cleared, so it would show again
    // here if the presenter still followed the ray.
    presenter.Dispose();
    raycast->SetReceiver(&door);
    EXPECT_FALSE(view.InteractionButton()->ActiveSelf());
    settings->Dispose();
}

}  // namespace
