/*
 * Spawns units in a test world, runs a frame so that they register, and then reads the models the
 * registers built for them. A table of unit kinds fixes which stats each kind carries and which
 * presenter class serves it, and single tests cover the player, the monster and the ids. Order
 * matters throughout: components, ids and defaults are put in place before the frame, because that
 * frame registers the unit and creates its model. Stats are compared by key, one list for each
 * value type, so a stat that moves from float to bool fails too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/presenters/FlashlightPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitService.h"
#include "harness/UnitWorld.h"

namespace {

using game::CategoryFlag;
using game::SubcategoryFlag;

// The defaulted comparison goes list by list and element by element, so the order of the keys
// counts as well as their names.
struct Keys {
    std::vector<std::string> floats, ints, bools;
    friend bool operator==(const Keys&, const Keys&) = default;
};

// Only keys are copied, in the order the stat maps yield them. The expected lists in this file
// must therefore follow the order in which a model adds its stats.
Keys KeysOf(const game::ContainerModel& stats) {
    Keys keys;
    for (const auto& [key, stat] : stats.floatValues) keys.floats.push_back(key);
    for (const auto& [key, stat] : stats.intValues) keys.ints.push_back(key);
    for (const auto& [key, stat] : stats.boolValues) keys.bools.push_back(key);
    return keys;
}

// Lets the test framework print both sides of a failed comparison. A flashlight reads as "[energy
// ][][owned chargeEnergy state ]", with an empty pair of brackets for a type that has no stats.
std::ostream& operator<<(std::ostream& out, const Keys& keys) {
    for (const auto* list : {&keys.floats, &keys.ints, &keys.bools}) {
        out << "[";
        for (const auto& key : *list) out << key << " ";
        out << "]";
    }
    return out;
}

// One row of the table: what to spawn, and what must come out of it. The name serves as data id,
// object name and test name at once.
struct KindCase {
    const char* name;
    CategoryFlag category;
    SubcategoryFlag subcategory;
    // Adds what the presenter needs to the unit's object.
    std::function<void(engine::GameObject&)> dress;
    // Left as {} in a row, this expects a model with no stats at all.
    Keys keys;
    // A reference is enough here, since the object typeid yields lives until the program ends. It
    // is also needed, because type_info cannot be copied.
    const std::type_info& presenter;
};

class UnitKinds : public ::testing::TestWithParam<KindCase> {};

// Looks among the items first and takes the interactables otherwise, so it suits only views that
// are registered in one of the two. The returned pointer owns nothing and relies on the register
// to keep the model alive.
const game::UnitModel* ModelOf(const game::UnitService& service, const game::UnitView& view,
                               const std::type_info*& presenterType) {
    if (service.GetItems()->ContainsPresenter(&view)) {
        const auto& p = service.GetItems()->GetPresenter(view);
        // Dereferencing makes typeid report the class of the actual object. Applied to the pointer
        // itself, it would give the same answer for a door and a ladder.
        presenterType = &typeid(*p);
        return p->Model.get();
    }
    const auto& p = service.GetInteractables()->GetPresenter(view);
    presenterType = &typeid(*p);
    return p->Model.get();
}

// Runs once for each row. The frame comes after the dressing, so the parts are already in place
// when the unit registers and its presenter is created.
TEST_P(UnitKinds, GetTheirStatSetAndPresenterClass) {
    const KindCase& c = GetParam();
    harness::UnitWorld w;
    auto& view = w.Spawn(w.Data(c.name, c.category, c.subcategory), c.name);
    // Rows with nullptr leave the function empty, and calling an empty std::function would throw.
    if (c.dress) c.dress(view.GetGameObject());
    w.Frame();
    const std::type_info* presenter = nullptr;
    const game::UnitModel* model = ModelOf(*w.service, view, presenter);
    EXPECT_EQ(KeysOf(model->stats), c.keys);
    // The message adds the class that was really found, since a failed type_info comparison says
    // little by itself.
    EXPECT_EQ(*presenter, c.presenter) << presenter->name();
    EXPECT_EQ(model->typeId, c.name);
    // Flags start switched off with true as their upper bound. Kinds without bool stats pass
    // through this loop with nothing to check.
    for (const auto& [key, stat] : model->stats.boolValues) {
        EXPECT_FALSE(stat->value) << key;
        EXPECT_TRUE(stat->max) << key;
    }
}

// The light sits on a child object, not on the unit itself, so the flashlight's presenter has to
// cope with a nested one.
void AddLight(engine::GameObject& object) {
    engine::GameObject::Create("Bulb", &object.GetTransform()).AddComponent<engine::render::Light>();
}
void AddLeaf(engine::GameObject& object) {
    engine::GameObject::Create("Leaf", &object.GetTransform()).AddComponent<game::DoorView>();
}
// Unlike the light and the leaf, this component goes straight onto the unit's own object.
void AddEntrance(engine::GameObject& object) { object.AddComponent<game::EntranceView>(); }

// Ladder, charger, terminal and station button share one expectation: no stats and the plain
// interactable presenter. The last argument turns the row's name into the test's name, so names
// must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Units, UnitKinds,
                         ::testing::Values(KindCase{"loot",
                                                    CategoryFlag::Item,
                                                    SubcategoryFlag::None,
                                                    nullptr,
                                                    {{}, {}, {"owned"}},
                                                    typeid(game::ItemPresenter)},
                                           KindCase{"flashlight",
                                                    CategoryFlag::Item,
                                                    SubcategoryFlag::ItemFlashlight,
                                                    AddLight,
                                                    {{"energy"}, {}, {"owned", "chargeEnergy", "state"}},
                                                    typeid(game::FlashlightPresenter)},
                                           KindCase{"door",
                                                    CategoryFlag::Interaction,
                                                    SubcategoryFlag::InteractionDoor,
                                                    AddLeaf,
                                                    {{}, {}, {"state"}},
                                                    typeid(game::DoorPresenter)},
                                           KindCase{"entrance",
                                                    CategoryFlag::Interaction,
                                                    SubcategoryFlag::InteractionEntrance,
                                                    AddEntrance,
                                                    {},
                                                    typeid(game::EntrancePresenter)},
                                           KindCase{"ladder",
                                                    CategoryFlag::Interaction,
                                                    SubcategoryFlag::InteractionLadder,
                                                    nullptr,
                                                    {},
                                                    typeid(game::InteractablePresenter)},
                                           KindCase{"charger",
                                                    CategoryFlag::Interaction,
                                                    SubcategoryFlag::InteractionEnergyCharger,
                                                    nullptr,
                                                    {},
                                                    typeid(game::InteractablePresenter)},
                                           KindCase{"terminal",
                                                    CategoryFlag::Interaction,
                                                    SubcategoryFlag::InteractionTerminal,
                                                    nullptr,
                                                    {},
                                                    typeid(game::InteractablePresenter)},
                                           KindCase{"stationButton",
                                                    CategoryFlag::Interaction,
                                                    SubcategoryFlag::InteractionStationDoorOpen,
                                                    nullptr,
                                                    {},
                                                    typeid(game::InteractablePresenter)}),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST(PlayerModel, StartsFullAtThePlayerStatsDefaults) {
    harness::UnitWorld w;
    // The defaults are changed before the player is spawned, and both differ from the 100 expected
    // for health, so a mixed-up source would show.
    w.statsData->defaultLives = 5;
    w.statsData->defaultOxygen = 80;
    auto& view = w.SpawnPlayer();
    w.Frame();
    const auto& stats = w.service->GetPlayers()->GetModel(view)->stats;
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(KeysOf(stats), (Keys{{"health", "stamina", "oxygen"},
                                   {"lives", "adrenaline"},
                                   {"useOxygen", "chargeOxygen", "useStamina", "inDungeon"}}));
    using S = game::ContainerExtensions;
    EXPECT_FLOAT_EQ(S::GetHealth(stats)->value, 100.0f);
    EXPECT_FLOAT_EQ(S::GetHealth(stats)->max, 100.0f);
    EXPECT_FLOAT_EQ(S::GetOxygen(stats)->value, 80.0f);
    // The maximum follows the configured default too: 80 out of 80, not 80 out of 100.
    EXPECT_FLOAT_EQ(S::GetOxygen(stats)->max, 80.0f);
    EXPECT_EQ(S::GetLives(stats)->value, 5);
    EXPECT_EQ(S::GetLives(stats)->max, 5);
    EXPECT_EQ(S::GetAdrenaline(stats)->value, 3);
    EXPECT_EQ(S::GetAdrenaline(stats)->min, 0);
}

TEST(UnitModel, MonstersHaveFullHealthAndModelsTakeIdsNoStatHas) {
    harness::UnitWorld w;
    auto& monster = w.Spawn(w.Data("monster", CategoryFlag::Monster), "Monster");
    auto& item = w.SpawnItem();
    w.Frame();
    const auto& monsterModel = *w.service->GetMonsters()->GetModel(monster);
    const auto& itemModel = *w.service->GetItems()->GetModel(item);
    EXPECT_FLOAT_EQ(game::ContainerExtensions::GetHealth(monsterModel.stats)->value, 100.0f);
    EXPECT_NE(monsterModel.runtimeId, itemModel.runtimeId);
    std::set<int32_t> statIds;
    // The two models have different classes, so both pointers are cast to the shared base to form
    // one list.
    for (const auto* model : {static_cast<const game::UnitModel*>(&monsterModel),
                              static_cast<const game::UnitModel*>(&itemModel)}) {
        for (const auto& [key, stat] : model->stats.floatValues) statIds.insert(stat->id);
        for (const auto& [key, stat] : model->stats.boolValues) statIds.insert(stat->id);
    }
    // Each count is 0 or 1, so a sum of 0 means that neither model's id is also the id of a
    // gathered stat.
    EXPECT_EQ(statIds.count(monsterModel.runtimeId) + statIds.count(itemModel.runtimeId), 0u);
}

TEST(UnitModel, CarriesTheViewsUnitIdOrNone) {
    harness::UnitWorld w;
    auto& plain = w.SpawnItem("Plain");
    auto& named = w.SpawnItem("Named");
    // The id is attached before the frame, so it is there when the model is built. The plain item
    // keeps none, and its model holds an empty optional instead of an empty string.
    named.id.asset = std::make_shared<game::UnitId>();
    named.id.asset->id = "ship-crate";
    w.Frame();
    EXPECT_FALSE(w.service->GetItems()->GetModel(plain)->unitId.has_value());
    // Comparing an optional with a text is false when the optional is empty, so this checks
    // presence and content together.
    EXPECT_EQ(w.service->GetItems()->GetModel(named)->unitId, "ship-crate");
    EXPECT_EQ(w.service->GetItems()->GetModel(named)->lastOwnerId, 0);
}

}  // namespace
