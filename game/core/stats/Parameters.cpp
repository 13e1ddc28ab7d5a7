/*
 * Translates between stat keys and their integer codes through three constant tables, one per
 * value type. GetString scans a table by member and the Get*Enum methods scan it by key, so one
 * row serves both directions. Each overload searches its own table alone, so a key of another type
 * counts as unknown.
 */
#include "game/core/stats/Parameters.h"

#include <array>
#include <utility>

namespace game {

namespace {

template <class E>
using Row = std::pair<std::string_view, E>;

// The rows in table order: lookups take the first match, as the maps they stand for would.
constexpr std::array<Row<ParameterFloat>, 5> FloatStrings{{
    {Parameters::HealthFloat, ParameterFloat::Health},
    {Parameters::StaminaFloat, ParameterFloat::Stamina},
    {Parameters::OxygenFloat, ParameterFloat::Oxygen},
    {Parameters::EnergyFloat, ParameterFloat::Energy},
    {Parameters::TimeFloat, ParameterFloat::Time},
}};

// A new member needs a row here and a larger array size; without the row GetString finds no key
// for it and IsDefined rejects its code.
constexpr std::array<Row<ParameterInt>, 10> IntStrings{{
    {Parameters::LivesInt, ParameterInt::Lives},
    {Parameters::AdrenalineInt, ParameterInt::Adrenaline},
    {Parameters::AmountInt, ParameterInt::Amount},
    {Parameters::WalletInt, ParameterInt::Wallet},
    {Parameters::CostInt, ParameterInt::Cost},
    {Parameters::MissionDayInt, ParameterInt::MissionDay},
    {Parameters::MissionLeftInt, ParameterInt::MissionLeft},
    {Parameters::MissionProfitInt, ParameterInt::MissionProfit},
    {Parameters::MissionQuotaInt, ParameterInt::MissionQuota},
    {Parameters::MissionSurvivalRecordInt, ParameterInt::MissionSurvivalRecord},
}};

constexpr std::array<Row<ParameterBool>, 9> BoolStrings{{
    {Parameters::UseOxygenBool, ParameterBool::UseOxygen},
    {Parameters::ChargeOxygenBool, ParameterBool::ChargeOxygen},
    {Parameters::ChargeEnergyBool, ParameterBool::ChargeEnergy},
    {Parameters::UseStaminaBool, ParameterBool::UseStamina},
    {Parameters::StateBool, ParameterBool::State},
    {Parameters::OwnedBool, ParameterBool::Owned},
    {Parameters::InDungeonBool, ParameterBool::InDungeon},
    {Parameters::MissionFiredBool, ParameterBool::MissionFired},
    {Parameters::MissionCompleteBool, ParameterBool::MissionComplete},
}};

// The returned view points at a string constant, so it stays valid for the whole run. The empty
// view after the loop is what IsDefined tests for.
template <class E, size_t N>
std::string_view KeyOf(const std::array<Row<E>, N>& rows, E member) {
    for (const auto& [key, value] : rows)
        if (value == member) return key;
    return {};
}

// The match is exact and case-sensitive: in the int table "cost" gives Cost, code 4, while "Cost"
// matches no row and gives code 0, the same result as "lives". A caller that must tell these apart
// has to check the key beforehand.
template <class E, size_t N>
E MemberOf(const std::array<Row<E>, N>& rows, std::string_view key) {
    for (const auto& [name, value] : rows)
        if (name == key) return value;
    return static_cast<E>(0);
}

}  // namespace

std::string_view Parameters::GetString(ParameterFloat parameter) { return KeyOf(FloatStrings, parameter); }
std::string_view Parameters::GetString(ParameterInt parameter) { return KeyOf(IntStrings, parameter); }
std::string_view Parameters::GetString(ParameterBool parameter) { return KeyOf(BoolStrings, parameter); }

ParameterFloat Parameters::GetFloatEnum(std::string_view key) { return MemberOf(FloatStrings, key); }
ParameterInt Parameters::GetIntEnum(std::string_view key) { return MemberOf(IntStrings, key); }
ParameterBool Parameters::GetBoolEnum(std::string_view key) { return MemberOf(BoolStrings, key); }

}  // namespace game
