/*
 * Tests how stat maxima move along price tables, how that yields a skill figure, and how the death
 * screen shows what a defeat costs. The table lookups are tested as static functions on a bare
 * stat. The rest runs on a fixture that joins spawned players, a wallet and an energy service, and
 * makes the progression service on first use, so that a test can change tables, money or players
 * beforehand. The death screen fixture extends that one with a view and a presenter, and is driven
 * by raising the player's death event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/shop/UIRegressionPresenter.h"
#include "game/gameplay/wallet/WalletService.h"
#include "harness/UnitWorld.h"

namespace {

using game::ProgressionItemData;
using game::ProgressionService;

// Gives every level the same cost, which keeps the money sums in the tests simple; a test that
// needs mixed costs writes its table out.
std::vector<ProgressionItemData> Table(std::vector<float> values, int32_t cost = 50) {
    std::vector<ProgressionItemData> table;
    for (float value : values) table.push_back({value, cost});
    return table;
}

// Levels are counted from 1 by position in the table as written, not by rank. In {160, 120, 140}
// with a maximum of 100, the smallest value above is 120, which stands second, so the level is 2.
TEST(ProgressionService, FindsTheNextAndPreviousLevelOfAMaximum) {
    struct Case {
        const char* name;
        std::vector<float> table;
        float max;
        bool next;  // else previous
        // Compared whenever a value is expected, and also for a missing next level, where it
        // equals the table's length. For a missing previous level it is left unchecked, so the 0
        // in those rows carries no promise.
        int32_t level;
        // Empty when no level is expected in the asked direction.
        std::optional<float> value;
    };
    const std::vector<Case> cases = {
        {"below the table the next is the first", {120, 140, 160}, 100, true, 1, 120.0f},
        {"between levels the next is the one above", {120, 140, 160}, 140, true, 3, 160.0f},
        {"at the last level there is none and the level is the length",
         {120, 140, 160},
         160,
         true,
         3,
         std::nullopt},
        {"an unsorted table gives the smallest above", {160, 120, 140}, 100, true, 2, 120.0f},
        {"equal values give the first in table order", {140, 130, 130}, 120, true, 2, 130.0f},
        {"the previous of the second level is the first", {120, 140, 160}, 140, false, 2, 120.0f},
        {"the previous of the last level", {120, 140, 160}, 160, false, 3, 140.0f},
        {"at the first level there is no previous", {120, 140, 160}, 120, false, 0, std::nullopt},
        {"below every level there is no previous", {120, 140, 160}, 100, false, 0, std::nullopt},
        {"an empty table has neither", {}, 100, true, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::FloatStatsModel stat;
        stat.max = c.max;
        stat.value = c.max;
        const auto table = Table(c.table);
        const game::ProgressionResult result = c.next ? ProgressionService::GetNextProgression(table, &stat)
                                                      : ProgressionService::GetPrevProgression(table, &stat);
        // The result points back at the stat that was passed in, even when no level was found.
        EXPECT_EQ(result.Stats, &stat);
        // An assertion and not an expectation, because the code below dereferences the progression
        // when a value is expected.
        ASSERT_EQ(result.Progression.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(result.Progression->value, *c.value);
            EXPECT_EQ(result.Level, c.level);
        } else if (c.next) {
            EXPECT_EQ(result.Level, c.level);
        }
    }
}

// The service over registered players (the first is the local one), a wallet and the energy
// capacity, with tables 120, 140, 160 for oxygen and stamina and 150, 200 for energy.
struct Progression : harness::UnitWorld {
    // Sets up everything except the progression service. The facade is made by its member
    // initialiser, before this body runs, so AddPlayer can already store the first presenter in
    // it.
    Progression() {
        data = std::make_shared<game::ProgressionServiceData>();
        data->characterData.asset = std::make_shared<game::CharacterControllerData>();
        data->oxygenProgression = Table({120, 140, 160}, 50);
        data->staminaProgression = Table({120, 140, 160}, 40);
        data->energyProgression = Table({150, 200}, 30);
        // One game service is shared by the wallet and the energy service, so both work on the
        // same underlying game data.
        const auto gameService = gameplay_test::MakeGameService(100.0f);
        wallet = std::make_shared<game::WalletService>(gameService);
        energy = std::make_shared<game::EnergyService>(gameService);
        local = AddPlayer();
    }

    // Spawns a player and returns its presenter. The presenter is looked up after a frame has run,
    // since registration has to have happened first.
    std::shared_ptr<game::PlayerPresenter> AddPlayer() {
        game::UnitView& unit = SpawnPlayer();
        Frame();
        auto presenter = service->GetPlayers()->GetPresenter(unit);
        // Holds for the first player only; later ones are registered without becoming the local
        // player.
        if (!player->presenter) player->presenter = presenter;
        return presenter;
    }

    // Builds the service at the first call and returns the same one afterwards. Tests that swap a
    // table or clear the local player do so before calling this, so they don't depend on what the
    // constructor reads.
    ProgressionService& Service() {
        if (!progression)
            progression = std::make_shared<ProgressionService>(
                data, player, service, energy, wallet, std::make_shared<game::OxygenSystemData>(),
                std::make_shared<game::StaminaSystemData>(), statsData);
        return *progression;
    }

    std::shared_ptr<game::ProgressionServiceData> data;
    std::shared_ptr<gameplay_test::FakePlayerFacade> player =
        std::make_shared<gameplay_test::FakePlayerFacade>();
    std::shared_ptr<game::WalletService> wallet;
    std::shared_ptr<game::EnergyService> energy;
    std::shared_ptr<game::PlayerPresenter> local;
    std::shared_ptr<ProgressionService> progression;
};

// Follows one wallet through the whole test: 120 less two oxygen levels at 50 leaves 20, which is
// too little for a third. Adding 100 and buying energy at 30 and stamina at 40 leaves 50.
TEST(ProgressionService, LevelsUpForMoneyAndDownForFree) {
    Progression f;
    f.wallet->Increment(120);
    ProgressionService& s = f.Service();

    // A level-up raises the maximum only; the bar shows the gap until the tank is refilled.
    EXPECT_TRUE(s.TryLevelUpOxygen());
    EXPECT_EQ(f.local->GetOxygen()->GetMax(), 120.0f);
    EXPECT_EQ(f.local->GetOxygen()->GetValue(), 100.0f);
    EXPECT_EQ(f.wallet->GetAmount(), 70);
    EXPECT_TRUE(s.TryLevelUpOxygen());
    EXPECT_EQ(f.local->GetOxygen()->GetMax(), 140.0f);
    EXPECT_EQ(f.wallet->GetAmount(), 20);
    // Too poor for the next level: nothing changes.
    EXPECT_FALSE(s.TryLevelUpOxygen());
    EXPECT_EQ(f.local->GetOxygen()->GetMax(), 140.0f);
    EXPECT_EQ(f.wallet->GetAmount(), 20);

    // A defeat steps back once and refunds nothing; the first level is the floor.
    EXPECT_TRUE(s.TryLevelDownOxygen());
    EXPECT_EQ(f.local->GetOxygen()->GetMax(), 120.0f);
    // The maximum is 120, the lowest entry, so there is no previous level to step to and the call
    // reports false.
    EXPECT_FALSE(s.TryLevelDownOxygen());
    EXPECT_EQ(f.local->GetOxygen()->GetMax(), 120.0f);
    EXPECT_EQ(f.wallet->GetAmount(), 20);

    // Energy acts on the items' capacity, stamina on the local player.
    f.wallet->Increment(100);
    EXPECT_TRUE(s.TryLevelUpEnergy());
    EXPECT_EQ(f.energy->GetEnergy().GetMax(), 150.0f);
    EXPECT_TRUE(s.TryLevelUpStamina());
    EXPECT_EQ(f.local->GetStamina()->GetMax(), 120.0f);
    EXPECT_EQ(f.wallet->GetAmount(), 50);
    // The energy maximum of 150 is the first entry of its table, so it has no level below it
    // either.
    EXPECT_FALSE(s.TryLevelDownEnergy());

    // At the last level there is nothing to buy.
    f.local->GetOxygen()->SetMax(160.0f);
    f.wallet->Increment(1000);
    EXPECT_FALSE(s.TryLevelUpOxygen());
}

TEST(ProgressionService, WithoutALocalPlayerNothingLevels) {
    Progression f;
    f.wallet->Increment(500);
    // The player stays registered with the unit service; just the facade loses its presenter. The
    // 500 in the wallet would cover any level, so money is not the reason for the refusals.
    f.player->presenter = nullptr;
    EXPECT_FALSE(f.Service().TryLevelUpOxygen());
    EXPECT_FALSE(f.Service().TryLevelDownStamina());
    EXPECT_EQ(f.wallet->GetAmount(), 500);
}

// Energy is left alone and the wallet is empty in these cases, so the figure rests on the two
// maxima alone. The last two rows show that it is held between 0 and 1 at both ends.
TEST(ProgressionService, SkillRunsFromTheDefaultsToTheTablesLargestValues) {
    struct Case {
        const char* name;
        float oxygen;
        float stamina;
        float expected;
    };
    const std::vector<Case> cases = {
        {"the default maxima give 0", 100, 100, 0.0f},
        {"the largest values give 1", 160, 160, 1.0f},
        {"beyond the tables stays 1", 300, 300, 1.0f},
        {"below the defaults stays 0", 50, 50, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progression f;
        f.local->GetOxygen()->SetMax(c.oxygen);
        f.local->GetStamina()->SetMax(c.stamina);
        EXPECT_FLOAT_EQ(f.Service().GetSkill(), c.expected);
    }
}

// Compares pairs of fixtures instead of fixed numbers, so the test holds whatever formula turns
// maxima into skill, as long as equal inputs give equal results.
TEST(ProgressionService, SkillAveragesThePlayersAndSpendsTheMoneyOnOxygenFirst) {
    // Two players of 100 and 140 count as one of 120.
    Progression pair;
    // The local player keeps its maximum of 100, which makes the average (100 + 140) / 2 = 120.
    pair.AddPlayer()->GetOxygen()->SetMax(140.0f);
    Progression single;
    single.local->GetOxygen()->SetMax(120.0f);
    const float averaged = pair.Service().GetSkill();
    // Guards the comparison below, which would also pass if both sides were stuck at 0.
    EXPECT_GT(averaged, 0.0f);
    EXPECT_FLOAT_EQ(averaged, single.Service().GetSkill());

    // 90 buys oxygen 120 (50) and then stamina 120 (40); oxygen 140 is not affordable after the
    // first, so the walk over oxygen stops there.
    Progression rich;
    // The order matters to the result: a walk in the written order would meet 160 at a price of 50
    // first and buy that. Reaching 120 first means the service orders the levels by value.
    rich.data->oxygenProgression = {{160, 50}, {140, 60}, {120, 50}};  // authored out of order
    rich.wallet->Increment(90);
    Progression bought;
    // Has the maxima that the purchases should lead to and no money, so its skill involves no
    // purchases.
    bought.local->GetOxygen()->SetMax(120.0f);
    bought.local->GetStamina()->SetMax(120.0f);
    EXPECT_FLOAT_EQ(rich.Service().GetSkill(), bought.Service().GetSkill());
    // The shared table keeps its authored order.
    EXPECT_EQ(rich.data->oxygenProgression.front().value, 160.0f);
    // The virtual purchases spend nothing.
    EXPECT_EQ(rich.wallet->GetAmount(), 90);
}

// An empty table has no largest value and an empty player list has no average, so both could end
// in a division of zero by zero.
TEST(ProgressionService, SkillIsZeroRatherThanNaNOnDegenerateData) {
    struct Case {
        const char* name;
        bool emptyTables;
        bool noPlayers;
    };
    for (const Case& c :
         std::vector<Case>{{"empty tables", true, false}, {"no registered player", false, true}}) {
        SCOPED_TRACE(c.name);
        Progression f;
        if (c.emptyTables) {
            f.data->oxygenProgression.clear();
            f.data->staminaProgression.clear();
        }
        // Destroys the player's game object; the frame after it lets the removal take effect
        // before the service counts its players.
        if (c.noPlayers) engine::Object::Destroy(&f.local->GetView()->GetGameObject());
        f.Frame();
        const float skill = f.Service().GetSkill();
        // A NaN would fail the next line as well, since it equals nothing, but this one says
        // plainly what went wrong.
        EXPECT_FALSE(std::isnan(skill));
        EXPECT_EQ(skill, 0.0f);
    }
}

// The death screen over the service above, with one item per stat.
struct DeathScreen : Progression {
    // The base fixture is complete by now, so the local player and the services exist. The view
    // gets all three items before the presenter is made over it.
    DeathScreen() {
        auto& object = engine::GameObject::Create("Regression");
        view = &object.AddComponent<game::RegressionView>();
        view->oxygen = &Item("Oxygen");
        view->stamina = &Item("Stamina");
        view->energy = &Item("Energy");
        presenter = std::make_shared<game::UIRegressionPresenter>(Share(), Own(), player);
    }
    // Runs before any member is destroyed, so the presenter lets go while the view and the player
    // facade are still there.
    ~DeathScreen() { presenter->Dispose(); }

    // Calls Service for its side effect: progression is null until then, and the presenter would
    // be given an empty pointer.
    std::shared_ptr<ProgressionService> Share() {
        Service();
        return progression;
    }
    std::shared_ptr<game::RegressionView> Own() { return gameplay_test::Share(*view); }

    // Creates an item with its three texts as children of its own object, so hiding the item hides
    // them too.
    game::RegressionItemView& Item(const char* name) {
        auto& object = engine::GameObject::Create(name);
        auto& item = object.AddComponent<game::RegressionItemView>();
        item.level =
            &engine::GameObject::Create("Level", &object.GetTransform()).AddComponent<engine::ui::Text>();
        item.previousValue =
            &engine::GameObject::Create("Previous", &object.GetTransform()).AddComponent<engine::ui::Text>();
        item.currentValue =
            &engine::GameObject::Create("Current", &object.GetTransform()).AddComponent<engine::ui::Text>();
        return item;
    }

    game::RegressionView* view = nullptr;
    std::shared_ptr<game::UIRegressionPresenter> presenter;
};

// The same event is raised twice, before and after the game over, so the difference in what is
// shown comes from the player's state and not from the event.
TEST(UIRegressionPresenter, ShowsTheLossesOnlyOnAGameOver) {
    DeathScreen f;
    // A maximum between levels checks both numbers at once: the current one is shown as 140, so
    // the fraction isn't cut off, and the previous level is 120, the largest value below 139.5.
    f.local->GetOxygen()->SetMax(139.5f);
    f.energy->GetEnergy().SetMax(200.0f);

    // Lives left: the player will be revived, nothing is lost.
    f.player->dead.Raise();
    EXPECT_FALSE(f.view->Oxygen()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(f.view->Stamina()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(f.view->Energy()->GetGameObject().ActiveSelf());

    f.local->GameOver();
    f.player->dead.Raise();
    game::RegressionItemView& oxygen = *f.view->Oxygen();
    EXPECT_TRUE(oxygen.GetGameObject().ActiveSelf());
    EXPECT_EQ(oxygen.CurrentValue()->text, "140");
    EXPECT_EQ(oxygen.PreviousValue()->text, "120");
    EXPECT_FALSE(oxygen.Level()->text.empty());
    EXPECT_TRUE(f.view->Energy()->GetGameObject().ActiveSelf());
    EXPECT_EQ(f.view->Energy()->PreviousValue()->text, "150");
    // Stamina at its default is below every level: nothing to lose.
    EXPECT_FALSE(f.view->Stamina()->GetGameObject().ActiveSelf());
}

}  // namespace
