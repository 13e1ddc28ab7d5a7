/*
 * Checks how the crew's money and energy travel from the stats to the screen. GameService owns the
 * stats in one container, WalletService and EnergyService work on those same instances and turn
 * changes into events, and the presenter writes the wallet's events into a text. The tests change
 * a stat on one side, through a service or directly, and read it on the other. Events come on real
 * changes only, and disposing of a service ends its events while the stat goes on working.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "game/core/localization/LnFormat.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/wallet/UIWalletPresenter.h"
#include "game/gameplay/wallet/WalletService.h"
#include "harness/GameHarness.h"
#include "harness/ObjectBuilder.h"

namespace {

using game::EnergyService;
using game::WalletService;
using gameplay_test::MakeGameService;

// Serves as the upper bound of the int stats and as the edge where adding has to saturate instead
// of wrapping.
constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

// Keeps the order in which the container iterates, so comparing the result checks the order of the
// keys as well as their names.
template <class Map>
std::vector<std::string> KeysOf(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& [key, stat] : map) keys.push_back(key);
    return keys;
}

TEST(GameService, HoldsTheCrewStatsInSaveOrderWithTheirBounds) {
    // The arguments are the energy capacity, the starting time and the length of the day. Energy
    // itself starts at 0, not at its capacity.
    const auto service = MakeGameService(250.0f, 6.0f, 24.0f);
    const game::ContainerModel& model = service->GetModel();

    ASSERT_EQ(KeysOf(model.floatValues), (std::vector<std::string>{"energy", "time"}));
    ASSERT_EQ(KeysOf(model.intValues),
              (std::vector<std::string>{"wallet", "cost", "mission_day", "mission_left", "mission_profit",
                                        "mission_quota", "mission_record"}));
    ASSERT_EQ(KeysOf(model.boolValues), (std::vector<std::string>{"mission_fired", "mission_complete"}));

    EXPECT_EQ(service->GetEnergy()->GetValue(), 0.0f);
    EXPECT_EQ(service->GetEnergy()->GetMax(), 250.0f);
    EXPECT_EQ(service->GetTime()->GetValue(), 6.0f);
    EXPECT_EQ(service->GetTime()->GetMax(), 24.0f);
    for (const auto& [key, stat] : model.intValues) {
        SCOPED_TRACE(key);
        EXPECT_EQ(stat->GetValue(), 0);
        EXPECT_EQ(stat->GetMin(), 0);
        EXPECT_EQ(stat->GetMax(), kLargest);
    }
    EXPECT_FALSE(service->GetMissionFired()->GetValue());
    EXPECT_TRUE(service->GetMissionComplete()->GetMax());

    // Every accessor hands out the container's own instance, so all readers share one stat.
    EXPECT_EQ(service->GetWallet(), model.GetInt("wallet"));
    EXPECT_EQ(service->GetMissionSurvivalRecord(), model.GetInt("mission_record"));
    EXPECT_NE(service->GetEnergy()->id, service->GetTime()->id);
}

// The order of the members matters: the wallet needs the game, and the subscription needs the
// wallet and the list. Destruction runs backwards, so the subscription ends before the list it
// writes to. The callback holds this, so the fixture must not be copied or moved.
struct WalletFixture {
    std::shared_ptr<game::GameService> game = MakeGameService();
    std::shared_ptr<WalletService> wallet = std::make_shared<WalletService>(game);
    std::vector<int32_t> raised;
    engine::Subscription sub =
        wallet->OnAmountChangedEvent().Connect([this](int32_t v) { raised.push_back(v); });
};

TEST(WalletService, PaysAndEarnsWithinTheIntRange) {
    struct Case {
        const char* name;
        int32_t start;
        bool decrement;
        int32_t value;
        int32_t expected;
        std::vector<int32_t> raised;
    };
    // The events carry the new amount and not the difference: a sale of 25 on top of 50 raises 75.
    // Taking 51 from 50 would give -1 and stops at 0, and adding 100 at 10 below the largest int
    // would pass it by 90 and stops there.
    const std::vector<Case> cases = {
        {"a purchase of exactly the amount leaves 0", 50, true, 50, 0, {0}},
        {"a decrement below zero leaves 0", 50, true, 51, 0, {0}},
        {"a sale adds", 50, false, 25, 75, {75}},
        {"a sale past the largest int saturates", kLargest - 10, false, 100, kLargest, {kLargest}},
        {"a huge decrement does not wrap", 10, true, kLargest, 0, {0}},
        {"a sale of 0 changes nothing", 50, false, 0, 50, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalletFixture f;
        // Written straight to the field, which raises nothing, so the list holds the events of the
        // tested operation alone.
        f.game->GetWallet()->value = c.start;
        if (c.decrement)
            f.wallet->Decrement(c.value);
        else
            f.wallet->Increment(c.value);
        EXPECT_EQ(f.wallet->GetAmount(), c.expected);
        EXPECT_EQ(f.raised, c.raised);
    }
}

TEST(WalletService, BuyersCheckTheAmountFirst) {
    WalletFixture f;
    f.wallet->Increment(50);
    // The limit is inclusive: 50 is enough for a price of 50 but not for 51.
    EXPECT_TRUE(f.wallet->HasAmount(50));
    EXPECT_FALSE(f.wallet->HasAmount(51));
    EXPECT_TRUE(f.wallet->HasAmount(0));
}

TEST(WalletService, SavesTheLiveStatAndRestoresItsValue) {
    WalletFixture f;
    const game::WalletModel saved = f.wallet->GetData();
    // The saved record points to the live stat and is no copy, so later changes to the wallet show
    // in it too.
    EXPECT_EQ(saved.amount, f.game->GetWallet());

    // Restoring 0 over 0 is no change: nothing is raised, so the HUD keeps the scene's text.
    auto zero = std::make_shared<game::IntStatsModel>();
    f.wallet->SetData(game::WalletModel{zero});
    EXPECT_TRUE(f.raised.empty());

    auto stored = std::make_shared<game::IntStatsModel>();
    stored->value = 340;
    f.wallet->SetData(game::WalletModel{stored});
    EXPECT_EQ(f.wallet->GetAmount(), 340);
    // Restoring copies the value into the game's own stat. The record's stat does not replace it,
    // so those who hold the live one see the change.
    EXPECT_EQ(f.game->GetWallet()->GetValue(), 340);

    // A record edited to a negative amount is clamped by the stat, not taken as it is.
    stored->value = -5;
    f.wallet->SetData(game::WalletModel{stored});
    EXPECT_EQ(f.wallet->GetAmount(), 0);

    f.wallet->Increment(7);
    // A record without a stat is ignored, and the 7 earned before it stays.
    f.wallet->SetData(game::WalletModel{});
    EXPECT_EQ(f.wallet->GetAmount(), 7);

    f.wallet->Reset();
    EXPECT_EQ(f.wallet->GetAmount(), 0);
    // In order: the restored 340, the 0 that -5 was clamped to, the 7 earned and the 0 of the
    // reset. The restored zero and the empty record add no entry.
    EXPECT_EQ(f.raised, (std::vector<int32_t>{340, 0, 7, 0}));
}

TEST(WalletService, DisposeEndsTheChangeEvents) {
    WalletFixture f;
    f.wallet->Dispose();
    // Changed on the stat directly. The disposed wallet stays silent, yet it still reads the new
    // amount from the shared stat.
    f.game->GetWallet()->Increment(5);
    EXPECT_TRUE(f.raised.empty());
    EXPECT_EQ(f.wallet->GetAmount(), 5);
}

TEST(EnergyService, FollowsTheCapacityOnly) {
    const auto game = MakeGameService(100.0f);
    auto energy = std::make_shared<EnergyService>(game);
    std::vector<float> maxima;
    engine::Subscription sub =
        energy->OnMaximumEnergyChangedEvent().Connect([&](game::FloatStatsModel& stat) {
            // The event hands over the game's own stat by reference, so a listener can read the
            // value as well as the maximum.
            EXPECT_EQ(&stat, game->GetEnergy().get());
            maxima.push_back(stat.GetMax());
        });

    EXPECT_EQ(&energy->GetEnergy(), game->GetEnergy().get());
    EXPECT_EQ(energy->GetData().amount, game->GetEnergy());

    // A value change is not a capacity change.
    game->GetEnergy()->Set(40.0f);
    EXPECT_TRUE(maxima.empty());

    // An upgrade raises the capacity once.
    game->GetEnergy()->SetMax(150.0f);
    EXPECT_EQ(maxima, (std::vector<float>{150.0f}));

    // A restored record changes only the capacity; the value stays the live one.
    auto stored = std::make_shared<game::FloatStatsModel>();
    stored->max = 200.0f;
    stored->value = 3.0f;
    // The stored value of 3 is left out on purpose, and the energy stays at 40. Only the maximum
    // goes from 150 to 200, which raises the second event.
    energy->SetData(game::EnergyModel{stored});
    EXPECT_EQ(game->GetEnergy()->GetMax(), 200.0f);
    EXPECT_EQ(game->GetEnergy()->GetValue(), 40.0f);
    EXPECT_EQ(maxima, (std::vector<float>{150.0f, 200.0f}));

    energy->SetData(game::EnergyModel{});
    energy->Dispose();
    game->GetEnergy()->SetMax(10.0f);
    // Neither the empty record nor the change of capacity after Dispose adds to the two events.
    EXPECT_EQ(maxima.size(), 2u);
}

TEST(UIWalletPresenter, WritesTheIncomeOnChangesOnly) {
    harness::GameHarness h;
    auto& view = harness::ObjectBuilder("Wallet")
                     .With<engine::ui::Text>([](engine::ui::Text& t) { t.SetText("scene text"); })
                     .With<game::UIWalletView>()
                     .Activate<game::UIWalletView>();
    // The view's text field is filled by hand here, as no scene does it, and it must be set before
    // the presenter writes to it.
    view.amount = view.GetGameObject().GetComponent<engine::ui::Text>();
    WalletFixture f;
    auto presenter = std::make_shared<game::UIWalletPresenter>(gameplay_test::Share(view), f.wallet);
    // Creating the presenter writes nothing, so the scene's text stays until the first change of
    // the amount.
    EXPECT_EQ(view.Amount()->GetText(), "scene text");

    f.wallet->Increment(120);
    EXPECT_EQ(view.Amount()->GetText(), game::LnFormat::Income(120));
    EXPECT_NE(view.Amount()->GetText(), "scene text");

    presenter->Dispose();
    f.wallet->Increment(1);
    // The wallet holds 121 by now, but the text keeps the last amount written before Dispose.
    EXPECT_EQ(view.Amount()->GetText(), game::LnFormat::Income(120));
}

}  // namespace
