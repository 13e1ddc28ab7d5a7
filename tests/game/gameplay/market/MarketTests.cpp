/*
 * Drives the market feature inside a small simulated world and checks what it counts, pays out and
 * announces. The Market fixture builds the trigger zone, wires the presenter and the feature to
 * it, and turns four of the feature's events into text lines in one shared list, so a test can
 * compare their order as well as their content. Items come in through SpawnLoot, which uses the
 * loot system, or through Bought, which bypasses it; both raise the cost, but only loot raises the
 * pending profit. Every placement or move is followed by a few frames, because the zone notices
 * items through its trigger. A test that needs loot must spawn it before anything else lies in the
 * world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../loot/SaleWorld.h"
#include "engine/ui/Text.h"
#include "game/core/stats/BoolStatsModel.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/stats/IntStatsModel.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/utils/DetectionViews.h"
#include "game/gameplay/market/MarketFeature.h"
#include "game/gameplay/market/MarketPresenter.h"
#include "game/gameplay/market/MarketView.h"

namespace {

using gameplay_test::Share;

// The zone object stands at y 1 with a height of 2, so the zone spans y 0 to 2 and x and z from -2
// to 2. kInside lies well within that, and kOutside at x 10 is far past the edge.
const engine::Vector3 kInside{0.5f, 0.2f, 0.5f};
const engine::Vector3 kOutside{10.0f, 0.2f, 0.0f};

// The market zone (a 4 x 2 x 4 trigger at the origin with its cost text) over a sale world
// whose loot system spawns one watch (worth 50) far from the zone when asked, if nothing else
// lies in the world yet.
struct Market : gameplay_test::SaleWorld {
    Market() {
        auto zone = Zone({{"watch", 1.0f}});
        Circle({0.0f, 0.0f, 40.0f}, 0.0f, 1.0f);
        ZoneMarker({0.0f, 0.0f, 40.0f}, zone, 0.0f, 5.0f);
        Tier(1.0f, 0, 50, zone);
        Players(1);

        harness::ObjectBuilder textObject("Cost");
        auto& text = textObject.Object().AddComponent<engine::ui::Text>();
        textObject.Activate();
        harness::ObjectBuilder zoneObject("MarketZone");
        zoneObject.Object().GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        auto& box = zoneObject.Object().AddComponent<engine::physics::BoxCollider>();
        box.SetSize({4.0f, 2.0f, 4.0f});
        box.SetTrigger(true);
        auto& trigger = zoneObject.Object().AddComponent<game::TriggerDetectionView>();
        view = &zoneObject.Object().AddComponent<game::MarketView>();
        // The cost text and the trigger are assigned before the zone object is activated, so the
        // view has both from the start.
        view->estimatedCost = &text;
        view->trigger = &trigger;
        zoneObject.Activate();
        costText = &text;

        presenter = std::make_shared<game::MarketPresenter>(Share(*view));
        feature = std::make_shared<game::MarketFeature>(gameService, presenter, service, database, spawner,
                                                        LootRef(), wallet);
        // The subscriptions have to be kept: journal holds them for the fixture's lifetime, and
        // the handlers capture this.
        journal.push_back(
            feature->OnProfitableItemSellEvent.Connect([this](game::ItemModel& item, int value) {
                events.push_back("loot " + item.typeId + " " + std::to_string(value));
            }));
        // Reads the cost stat while the event is being raised, which shows whether the cost is
        // cleared before or after listeners hear of the sale.
        journal.push_back(feature->OnSoldEvent().Connect([this](game::MarketPresenter&, int count, int cost) {
            events.push_back("sold " + std::to_string(count) + " for " + std::to_string(cost) +
                             ", cost stat " + std::to_string(Cost()));
        }));
        journal.push_back(feature->OnProfitIncrementEvent().Connect(
            [this](int profit) { events.push_back("profit " + std::to_string(profit)); }));
        journal.push_back(feature->OnSellReactionEvent().Connect([this](const engine::Vector3& at) {
            events.push_back("reaction at y " + std::to_string(static_cast<int>(at.y)));
        }));
    }
    // Takes the feature down before the presenter it was built on. This body runs before the base
    // world's members are destroyed, so the services both of them use still exist.
    ~Market() {
        if (feature) feature->Dispose();
        if (presenter) presenter->Dispose();
    }

    // Loot() has to run before the loot field is read. The constructor calls this after the
    // circle, marker, tier and player are set up.
    std::shared_ptr<game::LootSystem> LootRef() {
        Loot();
        return loot;
    }
    // The watch the loot system spawns, moved to `at`.
    game::UnitView& SpawnLoot(const engine::Vector3& at) {
        // The watch is taken as the newest entry of the spawner's list, so this relies on Check()
        // having just spawned it. With another item already in the world nothing would spawn, and
        // back() would return the wrong unit.
        Check();
        game::UnitView& watch = *spawner->spawned.back();
        watch.GetTransform().SetPosition(at);
        Frame(3);
        return watch;
    }
    // Makes the item straight from the spawner, so the loot system never learns of it and its
    // worth stays out of the pending profit. The colliders are given as offsets from the item's
    // position.
    game::UnitView& Bought(const std::string& typeId, const engine::Vector3& at,
                           const std::vector<engine::Vector3>& colliders = {{0.0f, 0.0f, 0.0f}}) {
        game::UnitView& view = spawner->Make(typeId, at, colliders);
        Frame(3);
        return view;
    }
    void Move(game::UnitView& view, const engine::Vector3& at) {
        view.GetTransform().SetPosition(at);
        Frame(3);
    }
    int32_t Cost() const { return gameService->GetCost()->GetValue(); }
    // Goes through the item register, so the unit must still be registered when this is called.
    game::BoolStatsModel& Owned(game::UnitView& view) {
        return *game::ContainerExtensions::GetOwnedState(service->GetItems()->GetModel(view)->stats);
    }
    void SetCollidersEnabled(game::UnitView& view, bool enabled) {
        std::vector<engine::physics::Collider*> colliders;
        view.GetGameObject().GetComponentsInChildren<engine::physics::Collider>(colliders, true);
        for (auto* collider : colliders) collider->SetEnabled(enabled);
        Frame(3);
    }

    game::MarketView* view = nullptr;
    engine::ui::Text* costText = nullptr;
    std::shared_ptr<game::MarketPresenter> presenter;
    std::shared_ptr<game::MarketFeature> feature;
    std::vector<std::string> events;
    // Declared last and so destroyed first: the subscriptions end before the event list they write
    // to and the feature they listen to are gone.
    std::vector<engine::Subscription> journal;
};

TEST(MarketFeature, ASalePaysTheWholeCostAndHandsOnlyTheLootToTheQuota) {
    Market m;
    // Shifts the watch to x -0.5, a metre away from the pipe that follows at x 0.5.
    m.SpawnLoot(kInside + engine::Vector3{-1.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.Cost(), 50);
    EXPECT_EQ(m.feature->PendingProfit(), 50);
    m.Bought("pipe", kInside);
    EXPECT_EQ(m.Cost(), 80);
    EXPECT_EQ(m.feature->PendingProfit(), 50);
    EXPECT_EQ(m.costText->GetText(), "80");

    m.feature->Sell();
    // The wallet gets 50 + 30 = 80, while the profit is the watch's 50 alone. The stat still reads
    // 80 in the sold line, so the cost is cleared only after that event. The reaction's y of 1
    // matches the height of the zone object.
    EXPECT_EQ(m.events, (std::vector<std::string>{"loot watch 50", "sold 2 for 80, cost stat 80", "profit 50",
                                                  "reaction at y 1"}));
    EXPECT_EQ(m.wallet->GetAmount(), 80);
    EXPECT_EQ(m.Cost(), 0);
    EXPECT_EQ(m.feature->PendingProfit(), 0);
    EXPECT_EQ(m.costText->GetText(), "0");
    EXPECT_EQ(m.spawner->destroyed, (std::vector<std::string>{"watch", "pipe"}));
    // The register is checked a few frames later, once the destroyed units have had time to leave
    // it.
    m.Frame(3);
    EXPECT_EQ(m.service->GetItems()->Count(), 0u);
    // The sold loot no longer occupies its circle.
    EXPECT_EQ(m.loot->Circles()[0].ItemsCount(), 0);
}

TEST(MarketFeature, ItemsWorthNothingAreNotSold) {
    Market m;
    m.Bought("junk", kInside);
    m.Bought("junk", kInside);
    m.feature->Sell();
    // A sale that adds up to nothing raises none of the recorded events and leaves the items in
    // place.
    EXPECT_TRUE(m.events.empty());
    EXPECT_TRUE(m.spawner->destroyed.empty());
    EXPECT_EQ(m.wallet->GetAmount(), 0);
    // The item count is kept apart from the cost: two worthless items still count as two.
    EXPECT_EQ(m.feature->CountedItems(), 2u);
}

// Whatever way an item leaves the zone, its worth leaves the cost and, for loot, the quota.
TEST(MarketFeature, AnItemLeavingTheZoneTakesItsWorthAlong) {
    enum class Way { CarriedOut, PickedUp, DestroyedInside };
    for (Way way : {Way::CarriedOut, Way::PickedUp, Way::DestroyedInside}) {
        SCOPED_TRACE(static_cast<int>(way));
        Market m;
        game::UnitView& watch = m.SpawnLoot(kInside);
        m.Bought("pipe", kInside);
        ASSERT_EQ(m.Cost(), 80);
        switch (way) {
            case Way::CarriedOut:
                m.Move(watch, kOutside);
                break;
            case Way::PickedUp:
                // Only the owner flag changes here; the colliders stay in the zone and no frame
                // runs. The cost must therefore follow the flag itself and not wait for a trigger
                // exit.
                m.Owned(watch).Change(true);
                break;
            case Way::DestroyedInside:
                engine::Object::Destroy(&watch.GetGameObject());
                m.Frame(3);
                break;
        }
        // 80 less the watch's 50 leaves the pipe's 30.
        EXPECT_EQ(m.Cost(), 30);
        EXPECT_EQ(m.feature->PendingProfit(), 0);
        EXPECT_EQ(m.costText->GetText(), "30");
        m.feature->Sell();
        EXPECT_EQ(m.wallet->GetAmount(), 30);
        // The watch must not be sold along with the pipe, even in the picked-up case, where it
        // still lies inside the zone.
        EXPECT_EQ(m.spawner->destroyed, (std::vector<std::string>{"pipe"}));
    }
}

TEST(MarketFeature, ALootItemPickedUpAndDroppedBackCountsOnce) {
    Market m;
    game::UnitView& watch = m.SpawnLoot(kInside);
    // Carried: its colliders are off and its owner flag set.
    m.Owned(watch).Change(true);
    // The flag has already taken the 50 off, so the trigger exit caused by switching the colliders
    // off must not take it off again, which would leave -50.
    m.SetCollidersEnabled(watch, false);
    EXPECT_EQ(m.Cost(), 0);
    m.Owned(watch).Change(false);
    // The flag is cleared while the colliders are still off, so the item comes back as a trigger
    // entry and adds its 50 once.
    m.SetCollidersEnabled(watch, true);
    EXPECT_EQ(m.Cost(), 50);
    EXPECT_EQ(m.feature->PendingProfit(), 50);
    // Setting the flag again while it lies there is the next pick-up, counted off once.
    m.Owned(watch).Change(true);
    m.Owned(watch).Change(true);
    EXPECT_EQ(m.Cost(), 0);
    EXPECT_EQ(m.feature->PendingProfit(), 0);
}

// Two colliders are one item: counted when the first enters, uncounted when the last leaves.
TEST(MarketFeature, AnItemOfTwoCollidersIsCountedOnce) {
    Market m;
    game::UnitView& pipe = m.Bought("pipe", kInside, {{0.0f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.0f}});
    EXPECT_EQ(m.Cost(), 30);
    EXPECT_EQ(m.feature->CountedItems(), 1u);
    // Only the second collider still in the zone (the zone ends at x = 2).
    m.Move(pipe, {1.6f, 0.2f, 0.0f});
    // With the item at x 1.6, the collider offset by 0.6 is centred at 2.2 and the other at 1.6,
    // on either side of the edge at 2. One collider inside is enough to keep the full 30.
    EXPECT_EQ(m.Cost(), 30);
    m.Move(pipe, kOutside);
    EXPECT_EQ(m.Cost(), 0);
    EXPECT_EQ(m.feature->CountedItems(), 0u);
    // Coming back counts the item afresh, so no collider tally may be left over from the earlier
    // visit.
    m.Move(pipe, kInside);
    EXPECT_EQ(m.Cost(), 30);
}

// Three kinds of intruder share the zone: a collider without a unit view, a unit of the
// interaction category, and a unit view built by hand instead of by the spawner.
TEST(MarketFeature, CollidersThatAreNotItemsAreIgnored) {
    Market m;
    harness::ObjectBuilder wall("Wall");
    wall.At(kInside).Object().AddComponent<engine::physics::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    wall.Activate();
    m.Data("door", game::CategoryFlag::Interaction);
    m.spawner->Make("door", kInside);
    harness::ObjectBuilder uncatalogued("Uncatalogued");
    uncatalogued.At(kInside).Object().AddComponent<engine::physics::BoxCollider>().SetSize(
        {0.3f, 0.3f, 0.3f});
    auto& view = uncatalogued.Object().AddComponent<game::UnitView>();
    // This unit's category is Item, so a check of the category alone would let it in.
    view.data.asset = m.Data("unknown", game::CategoryFlag::Item);
    view.Construct(m.service);
    uncatalogued.Activate();
    m.Frame(3);
    EXPECT_EQ(m.feature->CountedItems(), 0u);
    EXPECT_EQ(m.Cost(), 0);
}

TEST(MarketFeature, AfterDisposeNothingIsCountedAndTheCostStays) {
    Market m;
    game::UnitView& pipe = m.Bought("pipe", kInside);
    // The fixture's destructor disposes the feature a second time, so Dispose has to tolerate
    // being repeated.
    m.feature->Dispose();
    m.Move(pipe, kOutside);
    m.Bought("watch", kInside);
    // The pipe leaving would have taken off 30 and the watch arriving would have added 50; the
    // stat keeps its last value of 30.
    EXPECT_EQ(m.Cost(), 30);
}

}  // namespace
