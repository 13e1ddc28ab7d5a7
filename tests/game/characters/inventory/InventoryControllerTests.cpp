/*
 * Exercises the inventory controller: adding, removing, switching and charging items, with the
 * exact order of the events it raises. A Journal subscribes to the controller and writes each
 * event as a short line of text, so a test can compare a whole sequence at once. It is usually
 * created after the setup, to keep earlier additions out of the log. Charging tests run on frames:
 * Charger raises the energy and steps time, while the controller's routine decides when charging
 * ends. The expected weights rest on a pipe of 2.5 and a radio of 4.0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InventoryTestSupport.h"
#include "engine/core/Subscription.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/time/Time.h"

namespace {

using game::ContainerExtensions;
using Item = std::shared_ptr<game::ItemModel>;

// Every event of a controller, and the owned changes of the items it sees, in order.
struct Journal {
    // One list for all sources, so the order between different events can be checked too.
    std::vector<std::string> entries;
    // Holds the connections for the journal's lifetime. Declared after the entries, so the
    // connections are destroyed before the list they write to.
    std::vector<engine::Subscription> subscriptions;

    explicit Journal(game::InventoryController& c) {
        Watch(c.OnItemAddedEvent, "added");
        Watch(c.OnItemRemovedEvent, "removed");
        Watch(c.OnCurrentItemChangedEvent, "current");
        Watch(c.OnItemEnergyStartedChargingEvent, "chargeStarted");
        Watch(c.OnItemEnergyFinishedChargingEvent, "chargeFinished");
    }
    void Watch(engine::Event<const Item&>& event, std::string what) {
        // The label is captured by value because the parameter is gone by the time an event fires.
        // A null item, sent when the hands become empty, is logged as "none".
        subscriptions.push_back(event.Connect([this, what](const Item& item) {
            entries.push_back(what + " " + (item ? item->typeId : std::string("none")));
        }));
    }
    // Opt-in per item: without this call an item's owned changes stay out of the log. The callback
    // holds a shared pointer to the item and so keeps it alive as long as the subscription lasts.
    void Owned(const Item& item) {
        subscriptions.push_back(ContainerExtensions::GetOwnedState(item->stats)
                                    ->OnChangedEvent.Connect([this, item](game::IStats<bool>& s) {
                                        entries.push_back(std::string(s.GetValue() ? "owned " : "released ") +
                                                          item->typeId);
                                    }));
    }
};

TEST(InventoryController, AddingMarksOwnedThenTellsAddedThenCurrent) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    auto pipe = s.Item("pipe"), radio = s.Item("radio");
    inventory->Add(pipe);
    Journal journal(*inventory);
    journal.Owned(radio);
    // The owned flag changes before either controller event, so listeners to "added" already see
    // an owned item. The new item also takes the hands from the pipe, and the weight becomes 2.5 +
    // 4.0 = 6.5.
    inventory->Add(radio);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"owned radio", "added radio", "current radio"}));
    EXPECT_EQ(inventory->GetCurrentItem(), radio);
    EXPECT_EQ(radio->lastOwnerId, 77);
    EXPECT_FLOAT_EQ(inventory->GetWeight(), 6.5f);
    // Already carried: nothing.
    inventory->Add(pipe);
    EXPECT_EQ(journal.entries.size(), 3u);
}

TEST(InventoryController, AFullInventoryRefusesSilently) {
    inventory_test::Shelf s;
    auto inventory = s.Controller(4);
    for (int i = 0; i < 4; ++i) inventory->Add(s.Item("pipe"));
    Journal journal(*inventory);
    auto fifth = s.Item("radio");
    inventory->Add(fifth);
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_TRUE(inventory->IsFull());
    // The fallback is true, so a false result proves that the stat exists and is false, not merely
    // missing. The same trick is used in later tests.
    EXPECT_FALSE(fifth->stats.GetBoolValue("owned", true));
    EXPECT_EQ(fifth->lastOwnerId, 0);
}

TEST(InventoryController, ATwoHandedItemFillsTheHandsAndCannotBeSwitchedAway) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    auto pipe = s.Item("pipe"), engine = s.Item("engine");
    inventory->Add(pipe);
    inventory->Add(engine);
    EXPECT_TRUE(inventory->HasTwoHanded());
    // Full with only two items: a two-handed item blocks further pickups by itself, so the radio
    // below is refused. The switch to the pipe is ignored for the same reason.
    EXPECT_TRUE(inventory->IsFull());
    EXPECT_FALSE(inventory->CanChangeItem());
    inventory->SetCurrentItem(pipe);
    EXPECT_EQ(inventory->GetCurrentItem(), engine);
    inventory->Add(s.Item("radio"));
    EXPECT_EQ(inventory->GetItems().size(), 2u);
    // Dropping it frees the hands.
    inventory->Remove();
    EXPECT_FALSE(inventory->HasTwoHanded());
    EXPECT_EQ(inventory->GetCurrentItem(), nullptr);
    inventory->SetCurrentItem(pipe);
    EXPECT_EQ(inventory->GetCurrentItem(), pipe);
}

TEST(InventoryController, RemovingTheCurrentItemLeavesTheHandsEmpty) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    auto pipe = s.Item("pipe"), radio = s.Item("radio");
    inventory->Add(pipe);
    inventory->Add(radio);
    Journal journal(*inventory);
    journal.Owned(radio);
    inventory->Remove(radio);
    // The pipe is still carried, but it does not move into the hands by itself.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"released radio", "removed radio", "current none"}));
    EXPECT_EQ(inventory->GetItems(), std::vector<Item>{pipe});
    EXPECT_FLOAT_EQ(inventory->GetWeight(), 2.5f);
    // A non-current item while another is in the hands: no current change.
    inventory->SetCurrentItem(pipe);
    // Adding the radio makes it current again, so the pipe removed below is not the item in the
    // hands. The pipe's owned change is not watched, hence the single entry.
    inventory->Add(radio);
    journal.entries.clear();
    inventory->Remove(pipe);
    EXPECT_EQ(journal.entries, std::vector<std::string>{"removed pipe"});
    // Not carried: nothing.
    inventory->Remove(pipe);
    EXPECT_EQ(journal.entries.size(), 1u);
}

// Clearing the owned flag runs listeners in the middle of a removal, so Remove can be entered
// again for the same item. The events and the weight must still change once: 6.5 - 4.0 = 2.5,
// where a second subtraction would give -1.5.
TEST(InventoryController, ARemovalRepeatedFromInsideItsOwnedChangeCountsOnce) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    auto pipe = s.Item("pipe"), radio = s.Item("radio");
    inventory->Add(pipe);
    inventory->Add(radio);
    Journal journal(*inventory);
    // A listener of "owned" (the market, say) reacts by removing the item itself.
    auto again = game::ContainerExtensions::GetOwnedState(radio->stats)
                     ->OnChangedEvent.Connect([&](game::IStats<bool>& owned) {
                         if (!owned.GetValue()) inventory->Remove(radio);
                     });
    inventory->Remove(radio);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"removed radio", "current none"}));
    EXPECT_FLOAT_EQ(inventory->GetWeight(), 2.5f);
    EXPECT_EQ(inventory->GetItems(), std::vector<Item>{pipe});
}

TEST(InventoryController, RemoveAllGoesInListOrderTellingEachEmptyHand) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    for (const char* kind : {"pipe", "radio", "flashlight"}) inventory->Add(s.Item(kind));
    // The first item is made current, so the hands are empty from the first removal onwards.
    inventory->SetCurrentItem(inventory->GetItems()[0]);
    Journal journal(*inventory);
    inventory->RemoveAll();
    // "current none" follows each removal that leaves the hands empty, even when they were empty
    // before. Listeners must therefore cope with repeated empty-hand events.
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"removed pipe", "current none", "removed radio", "current none",
                                        "removed flashlight", "current none"}));
    EXPECT_TRUE(inventory->GetItems().empty());
    // A tolerance, since float arithmetic on weights need not end at exactly zero.
    EXPECT_NEAR(inventory->GetWeight(), 0.0f, 1e-6f);
}

TEST(InventoryController, WeightFollowsTheCarriedItems) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    auto pipe = s.Item("pipe");
    inventory->Add(pipe);
    inventory->Add(s.Item("radio"));
    inventory->Remove(pipe);
    // 2.5 + 4.0 - 2.5 = 4.0, the radio alone.
    EXPECT_FLOAT_EQ(inventory->GetWeight(), 4.0f);
}

TEST(InventoryController, AnItemWithoutCatalogueEntryIsRefusedBeforeAnyChange) {
    inventory_test::Shelf s;
    auto inventory = s.Controller();
    auto statue = s.Item("statue");
    // The refusal must come before the owned flag is touched; otherwise the item would count as
    // owned while no inventory holds it.
    inventory->Add(statue);
    EXPECT_TRUE(inventory->GetItems().empty());
    EXPECT_FALSE(statue->stats.GetBoolValue("owned", true));
    EXPECT_EQ(inventory->GetCurrentItem(), nullptr);
    EXPECT_TRUE(s.log->Contains(engine::LogLevel::Warning, "'statue' has no catalogue entry"));
}

TEST(InventoryController, APrefilledModelDerivesWeightHandsAndCurrentItem) {
    inventory_test::Shelf s;
    auto pipe = s.Item("pipe"), engine = s.Item("engine");
    // Items handed over at construction never pass through Add, so the controller has to work out
    // its state from the list. The first item becomes current, unless a two-handed one is present:
    // the engine wins although it comes second.
    auto plain = s.Controller(4, 1, {pipe, s.Item("radio")});
    EXPECT_EQ(plain->GetCurrentItem(), pipe);
    EXPECT_FLOAT_EQ(plain->GetWeight(), 6.5f);
    auto heavy = s.Controller(4, 1, {pipe, engine});
    EXPECT_EQ(heavy->GetCurrentItem(), engine);
    EXPECT_TRUE(heavy->HasTwoHanded());
}

// ----- charging -----

struct Charger : inventory_test::Shelf {
    // Stands in for the energy system: raises the energy of items whose chargeEnergy is set.
    void Charge(const std::shared_ptr<game::ItemModel>& item, float amount, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The flag is read again on each frame, so energy stops rising once the controller
            // clears it. The raise comes before the frame, which lets the routine see the new
            // value in that same frame.
            if (item->stats.GetBoolValue("chargeEnergy", false))
                ContainerExtensions::GetEnergy(item->stats)->Increment(amount);
            Frame();
        }
    }
};

TEST(InventoryController, ChargingHoldsTheFlagUntilTheEnergyIsFull) {
    Charger c;
    auto inventory = c.Controller();
    auto flashlight = c.Item("flashlight");
    inventory->Add(flashlight);
    auto& energy = *ContainerExtensions::GetEnergy(flashlight->stats);
    energy.value = 40;
    Journal journal(*inventory);
    inventory->Charge();
    EXPECT_TRUE(flashlight->stats.GetBoolValue("chargeEnergy", false));
    // Two frames take the energy from 40 to 90, not yet full, so the flag must hold. The next 25
    // would make 115 and is capped at 100, which ends the charge.
    c.Charge(flashlight, 25, 2);
    EXPECT_TRUE(flashlight->stats.GetBoolValue("chargeEnergy", false));
    c.Charge(flashlight, 25, 2);
    EXPECT_FLOAT_EQ(energy.value, 100.0f);
    EXPECT_FALSE(flashlight->stats.GetBoolValue("chargeEnergy", true));
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"chargeStarted flashlight", "chargeFinished flashlight"}));
}

TEST(InventoryController, ChargingAFullOrEnergylessItemDoesNothing) {
    Charger c;
    auto inventory = c.Controller();
    auto flashlight = c.Item("flashlight");
    inventory->Add(flashlight);
    inventory->Add(c.Item("pipe"));
    Journal journal(*inventory);
    // Covers both reasons to skip an item: the flashlight is still at full energy and the pipe has
    // none to charge.
    inventory->ChargeAll();
    c.Frame(2);
    EXPECT_TRUE(journal.entries.empty());
    // With empty hands, Charge has no item to work on and must return without an event.
    inventory->SetCurrentItem(nullptr);
    inventory->Charge();
    EXPECT_EQ(journal.entries, std::vector<std::string>{"current none"});
    EXPECT_FALSE(flashlight->stats.GetBoolValue("chargeEnergy", true));
}

TEST(InventoryController, ChargingEndsWhenNothingChargesTheItem) {
    Charger c;
    auto inventory = c.Controller();
    auto flashlight = c.Item("flashlight");
    inventory->Add(flashlight);
    ContainerExtensions::GetEnergy(flashlight->stats)->value = 40;
    Journal journal(*inventory);
    // Paused: no time passes, so no charge was expected yet.
    engine::Time::SetTimeScale(0);
    inventory->Charge();
    c.Frame(5);
    EXPECT_TRUE(flashlight->stats.GetBoolValue("chargeEnergy", false));
    // Once time runs again, two frames without any gain are enough for it to give up and clear the
    // flag.
    engine::Time::SetTimeScale(1);
    // A rate of 0 (or no charger at all): the routine gives up instead of waiting for ever.
    c.Charge(flashlight, 0, 2);
    EXPECT_FALSE(flashlight->stats.GetBoolValue("chargeEnergy", true));
    EXPECT_EQ(journal.entries.back(), "chargeFinished flashlight");
}

TEST(InventoryController, ChargingEndsQuietlyWhenTheItemIsGone) {
    Charger c;
    auto inventory = c.Controller();
    auto flashlight = c.Item("flashlight");
    inventory->Add(flashlight);
    ContainerExtensions::GetEnergy(flashlight->stats)->value = 40;
    inventory->Charge();
    inventory->RemoveAll();
    // RemoveAll dropped the inventory's reference and the reset drops the test's own, so only the
    // routine could still keep the item alive. The frames give it the chance to notice and finish.
    std::weak_ptr<game::ItemModel> gone = flashlight;
    flashlight.reset();
    c.Frame(3);
    EXPECT_TRUE(gone.expired()) << "the routine kept the item alive";
    EXPECT_EQ(engine::RoutineRunner::Current().RunningCount(), 0u);
}

TEST(InventoryController, ChargeAllRunsOneRoutinePerItem) {
    Charger c;
    auto inventory = c.Controller();
    auto first = c.Item("flashlight"), second = c.Item("flashlight");
    inventory->Add(first);
    inventory->Add(second);
    ContainerExtensions::GetEnergy(first->stats)->value = 50;
    ContainerExtensions::GetEnergy(second->stats)->value = 90;
    Journal journal(*inventory);
    // Both charges start together but end separately: 50 + 10 = 60 goes on, while 90 + 10 = 100
    // finishes on the next frame. Hence two starts and one finish, with only the second flag
    // cleared.
    inventory->ChargeAll();
    ContainerExtensions::GetEnergy(first->stats)->Increment(10);
    ContainerExtensions::GetEnergy(second->stats)->Increment(10);
    c.Frame();
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"chargeStarted flashlight", "chargeStarted flashlight",
                                        "chargeFinished flashlight"}));
    EXPECT_TRUE(first->stats.GetBoolValue("chargeEnergy", false));
    EXPECT_FALSE(second->stats.GetBoolValue("chargeEnergy", true));
}

}  // namespace
