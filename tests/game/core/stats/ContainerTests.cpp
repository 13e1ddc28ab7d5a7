/*
 * Pins the names, numbers and text by which stats are stored and exchanged. The first tests map
 * parameter members to codes and keys and back, and the next build containers through the
 * extension creators and check their lookups and errors. The JSON tests then write a container
 * built in code, compare it with a fixture file, read it back, and feed the reader malformed
 * records. Ids come from one running counter, so the container meant for comparison has its ids
 * overwritten with fixed ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/core/Exceptions.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/stats/ContainerModel.h"
#include "game/core/stats/Ids.h"
#include "game/core/stats/Parameters.h"
#include "game/core/stats/PositionModel.h"
#include "game/core/stats/StatsJson.h"

namespace {

using engine::Json;
using game::ContainerExtensions;
using game::Parameters;

// The wire contract: every member's code and key, in both directions.
template <class E>
struct KeyRow {
    E member;
    // Written out as a number, so that reordering or inserting enum members fails the test instead
    // of silently changing the codes.
    int32_t code;
    std::string_view key;
};

TEST(Parameters, FloatKeysAndCodesMapBothWays) {
    using F = game::ParameterFloat;
    // Each row is checked three ways: member to code, member to key, and key back to member. A key
    // shared by two members would fail the last check for one of them.
    for (const auto& row : std::vector<KeyRow<F>>{{F::Health, 0, "health"},
                                                  {F::Stamina, 1, "stamina"},
                                                  {F::Oxygen, 2, "oxygen"},
                                                  {F::Energy, 3, "energy"},
                                                  {F::Time, 4, "time"}}) {
        EXPECT_EQ(static_cast<int32_t>(row.member), row.code);
        EXPECT_EQ(Parameters::GetString(row.member), row.key);
        EXPECT_EQ(Parameters::GetFloatEnum(row.key), row.member);
    }
}

TEST(Parameters, IntKeysAndCodesMapBothWays) {
    using I = game::ParameterInt;
    // Keys can't be derived from the member names: MissionSurvivalRecord goes by "mission_record",
    // and the mission keys use underscores. Renaming a member is harmless, while changing its key
    // breaks the mapping.
    for (const auto& row : std::vector<KeyRow<I>>{{I::Lives, 0, "lives"},
                                                  {I::Adrenaline, 1, "adrenaline"},
                                                  {I::Amount, 2, "amount"},
                                                  {I::Wallet, 3, "wallet"},
                                                  {I::Cost, 4, "cost"},
                                                  {I::MissionDay, 5, "mission_day"},
                                                  {I::MissionLeft, 6, "mission_left"},
                                                  {I::MissionProfit, 7, "mission_profit"},
                                                  {I::MissionQuota, 8, "mission_quota"},
                                                  {I::MissionSurvivalRecord, 9, "mission_record"}}) {
        EXPECT_EQ(static_cast<int32_t>(row.member), row.code);
        EXPECT_EQ(Parameters::GetString(row.member), row.key);
        EXPECT_EQ(Parameters::GetIntEnum(row.key), row.member);
    }
}

TEST(Parameters, BoolKeysAndCodesMapBothWays) {
    using B = game::ParameterBool;
    // Two spellings live side by side, "useOxygen" and "mission_fired", and both must be matched
    // exactly.
    for (const auto& row : std::vector<KeyRow<B>>{{B::UseOxygen, 0, "useOxygen"},
                                                  {B::ChargeOxygen, 1, "chargeOxygen"},
                                                  {B::ChargeEnergy, 2, "chargeEnergy"},
                                                  {B::UseStamina, 3, "useStamina"},
                                                  {B::State, 4, "state"},
                                                  {B::Owned, 5, "owned"},
                                                  {B::InDungeon, 6, "inDungeon"},
                                                  {B::MissionFired, 7, "mission_fired"},
                                                  {B::MissionComplete, 8, "mission_complete"}}) {
        EXPECT_EQ(static_cast<int32_t>(row.member), row.code);
        EXPECT_EQ(Parameters::GetString(row.member), row.key);
        EXPECT_EQ(Parameters::GetBoolEnum(row.key), row.member);
    }
}

// Peers rely on these mappings being total; a code from a message is checked with IsDefined.
TEST(Parameters, UnknownKeysGiveCodeZeroAndUnknownCodesNoKey) {
    // Each type has its own key set, so the float key "health" is unknown here and gives Lives,
    // the member with code 0. A caller can't tell that result from a real "lives".
    EXPECT_EQ(Parameters::GetIntEnum("health"), game::ParameterInt::Lives);
    EXPECT_EQ(Parameters::GetIntEnum("mision_record"), game::ParameterInt::Lives);
    EXPECT_EQ(Parameters::GetFloatEnum(""), game::ParameterFloat::Health);
    // Matching is case-sensitive: "Owned" is not "owned", so this falls back to code 0 as well.
    EXPECT_EQ(Parameters::GetBoolEnum("Owned"), game::ParameterBool::UseOxygen);
    // 10 is one past the last int code and -1 lies below the first bool code, so both sides of the
    // range are covered.
    EXPECT_EQ(Parameters::GetString(static_cast<game::ParameterInt>(10)), "");
    EXPECT_EQ(Parameters::GetString(static_cast<game::ParameterBool>(-1)), "");
    EXPECT_FALSE(Parameters::IsDefined(static_cast<game::ParameterFloat>(5)));
    EXPECT_TRUE(Parameters::IsDefined(game::ParameterFloat::Time));
}

TEST(ContainerExtensions, CreatorsWriteFieldsWithoutClampingAndTakeRunningIds) {
    game::ContainerModel model;
    // The arguments are the value and then the maximum, so this wallet starts at 500 with a limit
    // of 100.
    ContainerExtensions::AddWallet(model, 500, 100);
    // Drawing an id between the two creators shows that they use this same counter and take one id
    // each: if the wallet gets n, this is n + 1 and the owned state n + 2.
    const int32_t between = game::Ids::Id();
    ContainerExtensions::AddOwnedState(model, true);
    const auto& wallet = ContainerExtensions::GetWallet(model);
    const auto& owned = ContainerExtensions::GetOwnedState(model);
    EXPECT_EQ(wallet->name, "wallet");
    EXPECT_EQ(wallet->value, 500);
    EXPECT_EQ(wallet->max, 100);
    EXPECT_EQ(wallet->min, 0);
    EXPECT_EQ(between, wallet->id + 1);
    EXPECT_EQ(owned->id, between + 1);
    // A flag gets true as its maximum and false as its minimum, so true and false count as its
    // full and empty ends.
    EXPECT_TRUE(owned->max);
    EXPECT_FALSE(owned->min);
    // The first set through the model clamps.
    wallet->Increment(1);
    EXPECT_EQ(wallet->value, 100);
}

TEST(ContainerModel, MissingAndRepeatedKeysFailWithDictionaryErrors) {
    game::ContainerModel model;
    ContainerExtensions::AddHealth(model, 10, 100);
    // The typed getter throws for a missing key; it neither returns null nor creates the stat.
    EXPECT_THROW(ContainerExtensions::GetStamina(model), engine::KeyNotFoundException);
    EXPECT_THROW(ContainerExtensions::AddHealth(model, 50, 50), engine::ArgumentException);
    // The rejected second add must not have replaced the first stat, so the value is still 10 and
    // not 50.
    EXPECT_FLOAT_EQ(ContainerExtensions::GetHealth(model)->value, 10.0f);
    // Float, int and bool stats are kept in separate dictionaries, so a key present in one is
    // absent from the others.
    EXPECT_FALSE(model.HasInt("health"));
}

TEST(ContainerModel, ValueLookupsFallBackToTheDefault) {
    game::ContainerModel model;
    EXPECT_TRUE(model.GetBoolValue("owned", true));
    EXPECT_EQ(model.GetIntValue("lives", -1), -1);
    ContainerExtensions::AddOwnedState(model, false);
    // The default stands in only for a missing key. A stored false is returned as it is, even
    // though the default passed is true.
    EXPECT_FALSE(model.GetBoolValue("owned", true));
}

TEST(PositionModel, EverySetTellsTheListeners) {
    game::PositionModel model;
    int raised = 0;
    auto subscription = model.OnChangedEvent.Connect([&](game::PositionModel&) { ++raised; });
    model.SetPosition({1, 2, 3}, engine::Quaternion(1, 0, 0, 0));
    // The same pose again still raises the event, since the model doesn't compare it with the old
    // one. Listeners can't take an event as proof of movement.
    model.SetPosition({1, 2, 3}, engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(model.Position, engine::Vector3(1, 2, 3));
}

// ----- the saved form -----

Json Fixture() {
    std::ifstream in("tests/game/core/stats/fixtures/container.json");
    // EXPECT records the failure but doesn't stop, so if the file is missing the empty text still
    // goes on to the parser. The path is relative to the working directory.
    EXPECT_TRUE(in) << "run from the repository root";
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The fixture's container, built the way the game builds one.
game::ContainerModel FixtureContainer() {
    game::ContainerModel model;
    ContainerExtensions::AddHealth(model, 75.5f, 100);
    ContainerExtensions::AddOxygen(model, 0.1f, 120);
    ContainerExtensions::AddLives(model, 2, 3);
    ContainerExtensions::AddUseOxygen(model, false);
    ContainerExtensions::AddInDungeon(model, true);
    // The creators draw ids from the running counter, so their values depend on which tests ran
    // before. Renumbering in dictionary order makes them repeatable: health 7, oxygen 8, lives 9,
    // and the two flags 10 and 11.
    int32_t id = 7;
    for (auto& [key, stat] : model.floatValues) stat->id = id++;
    for (auto& [key, stat] : model.intValues) stat->id = id++;
    for (auto& [key, stat] : model.boolValues) stat->id = id++;
    return model;
}

TEST(ContainerJson, WritesTheSavedFormInTheDictionaryOrder) {
    // The fixture is parsed and dumped again before comparing, so its spacing and line breaks
    // don't matter, but key order and number format do.
    const Json written = game::StatsJson::Write(FixtureContainer());
    // Same text, so the same keys in the same order, and floats at their shortest.
    EXPECT_EQ(written.dump(), Fixture().dump());
}

TEST(ContainerJson, ReadsTheSavedFormBackToEqualStats) {
    game::ContainerModel read;
    game::StatsJson::Read(Fixture(), read);
    // Writing the result again compares every saved field at once; the checks below then look at
    // single stats through the getters.
    EXPECT_EQ(game::StatsJson::Write(read).dump(), Fixture().dump());
    const auto& oxygen = ContainerExtensions::GetOxygen(read);
    EXPECT_EQ(oxygen->id, 8);
    // Exact equality is intended: the shortest text for 0.1f, read back and narrowed to float,
    // must give the same bits.
    EXPECT_EQ(oxygen->value, 0.1f);
    EXPECT_FLOAT_EQ(oxygen->max, 120.0f);
    EXPECT_TRUE(ContainerExtensions::GetInDungeon(read)->value);
    // The stats read are new: nothing the old ones had subscribed comes along.
    EXPECT_TRUE(oxygen->OnChangedEvent.Empty());
}

TEST(ContainerJson, MissingFieldsKeepDefaultsAndUnknownFieldsAreIgnored) {
    game::ContainerModel read;
    game::StatsJson::Read(
        Json::parse(R"({"intValues": {"m_Keys": ["cost"], "m_Values": [{"value": 4, "extra": 1}]},
                                          "version": 2})"),
        read);
    // A section absent from the JSON reads as an empty dictionary and is no error.
    EXPECT_TRUE(read.floatValues.Empty());
    const auto& cost = read.GetInt("cost");
    // The value 4 stands above the maximum of 0, which shows that reading stores fields without
    // clamping.
    EXPECT_EQ(cost->value, 4);
    EXPECT_EQ(cost->max, 0);
    EXPECT_EQ(cost->name, "");
}

struct BadRecord {
    const char* json;
    // Only a part of the message, so a row can pin the path or the reason without repeating the
    // whole text.
    const char* problem;
};

class ContainerJsonErrors : public ::testing::TestWithParam<BadRecord> {};

TEST_P(ContainerJsonErrors, FailClearlyAndLeaveTheContainerAsItWas) {
    game::ContainerModel model;
    // Something must already be in the container, or a reader that clears it before failing would
    // go unnoticed. Several rows use the same key, so a partly applied read would also change this
    // value.
    ContainerExtensions::AddHealth(model, 30, 100);
    try {
        game::StatsJson::Read(Json::parse(GetParam().json), model);
        // Reached only when the read succeeds. An exception of another type isn't caught here and
        // fails the test by itself.
        FAIL() << "read " << GetParam().json;
    } catch (const engine::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().problem), std::string::npos) << e.what();
    }
    // The size comes first and stops the test on a mismatch, so the getter below isn't asked for a
    // stat that has gone.
    ASSERT_EQ(model.floatValues.Size(), 1u);
    EXPECT_FLOAT_EQ(ContainerExtensions::GetHealth(model)->value, 30.0f);
}

// The rows go from the outside in: the container, its sections, the key and value arrays, then
// single fields. 1e300 fits a double but not a float, and 4294967296 is 2 to the power 32, which a
// plain cast to 32 bits would turn into 0. The number 1 isn't taken for true, nor 2.5 rounded to
// an integer.
INSTANTIATE_TEST_SUITE_P(
    Stats, ContainerJsonErrors,
    ::testing::Values(
        BadRecord{R"([])", "container: expected an object, got an array"},
        BadRecord{R"({"floatValues": 3})", "container.floatValues: expected an object"},
        BadRecord{R"({"intValues": {"m_Keys": ["a", "b"], "m_Values": [{}]}})", "2 keys but 1 values"},
        BadRecord{R"({"boolValues": {"m_Keys": "owned", "m_Values": []}})", "m_Keys: expected an array"},
        BadRecord{R"({"floatValues": {"m_Keys": [1], "m_Values": [{}]}})", "m_Keys[0]: expected a string"},
        BadRecord{R"({"floatValues": {"m_Keys": ["health", "health"], "m_Values": [{}, {}]}})",
                  "duplicate key 'health'"},
        BadRecord{R"({"floatValues": {"m_Keys": ["health"], "m_Values": [{"value": "full"}]}})",
                  "m_Values[0].value: expected a number, got a string"},
        BadRecord{R"({"floatValues": {"m_Keys": ["health"], "m_Values": [{"max": 1e300}]}})",
                  "out of the float range"},
        BadRecord{R"({"intValues": {"m_Keys": ["lives"], "m_Values": [{"value": 2.5}]}})",
                  "expected an integer, got the fraction 2.5"},
        BadRecord{R"({"intValues": {"m_Keys": ["lives"], "m_Values": [{"id": 4294967296}]}})",
                  "out of the int range"},
        BadRecord{R"({"boolValues": {"m_Keys": ["owned"], "m_Values": [{"value": 1}]}})",
                  "expected a boolean, got a number"},
        BadRecord{R"({"boolValues": {"m_Keys": ["owned"], "m_Values": [null]}})",
                  "expected an object, got null"}));

TEST(StatJson, ReadingAStatWritesItsFieldsWithoutEvents) {
    game::FloatStatsModel stat;
    int raised = 0;
    auto subscription = stat.OnChangedEvent.Connect([&](game::IStats<float>&) { ++raised; });
    // The value of 80 exceeds the maximum of 50 on purpose: going through Set would clamp it and
    // raise events, while reading writes the fields directly.
    game::StatsJson::Read(Json::parse(R"({"id": 3, "name": "energy", "max": 50, "min": 0, "value": 80})"),
                          stat);
    EXPECT_EQ(stat.id, 3);
    EXPECT_FLOAT_EQ(stat.value, 80.0f);
    EXPECT_EQ(raised, 0);
    // Float fields are written with a decimal point even when whole, so 50 read in comes out as
    // 50.0, while the id stays a plain integer.
    EXPECT_EQ(game::StatsJson::Write(stat).dump(),
              R"({"id":3,"name":"energy","max":50.0,"min":0.0,"value":80.0})");
}

}  // namespace
