#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The wire codes of the stats: network messages carry a stat as the integer of its member.
enum class ParameterFloat : int32_t { Health = 0, Stamina = 1, Oxygen = 2, Energy = 3, Time = 4 };

enum class ParameterInt : int32_t {
    Lives = 0,
    Adrenaline = 1,
    Amount = 2,
    Wallet = 3,
    Cost = 4,
    MissionDay = 5,
    MissionLeft = 6,
    MissionProfit = 7,
    MissionQuota = 8,
    MissionSurvivalRecord = 9,
};

enum class ParameterBool : int32_t {
    UseOxygen = 0,
    ChargeOxygen = 1,
    ChargeEnergy = 2,
    UseStamina = 3,
    State = 4,
    Owned = 5,
    InDungeon = 6,
    MissionFired = 7,
    MissionComplete = 8,
};

// The key strings the stat containers are keyed by, and the mapping between keys and codes.
// The mapping is total on purpose, as peers expect: an unknown key gives code 0 and an unknown
// code the empty string. Code that receives a code from the network must therefore check it
// names a stat before acting on it (IsDefined).
class Parameters {
public:
    static constexpr std::string_view HealthFloat = "health";
    static constexpr std::string_view StaminaFloat = "stamina";
    static constexpr std::string_view OxygenFloat = "oxygen";
    static constexpr std::string_view EnergyFloat = "energy";
    static constexpr std::string_view TimeFloat = "time";

    static constexpr std::string_view LivesInt = "lives";
    static constexpr std::string_view AdrenalineInt = "adrenaline";
    static constexpr std::string_view AmountInt = "amount";
    static constexpr std::string_view WalletInt = "wallet";
    static constexpr std::string_view CostInt = "cost";
    static constexpr std::string_view MissionDayInt = "mission_day";
    static constexpr std::string_view MissionLeftInt = "mission_left";
    static constexpr std::string_view MissionProfitInt = "mission_profit";
    static constexpr std::string_view MissionQuotaInt = "mission_quota";
    static constexpr std::string_view MissionSurvivalRecordInt = "mission_record";

    static constexpr std::string_view UseOxygenBool = "useOxygen";
    static constexpr std::string_view ChargeOxygenBool = "chargeOxygen";
    static constexpr std::string_view ChargeEnergyBool = "chargeEnergy";
    static constexpr std::string_view UseStaminaBool = "useStamina";
    static constexpr std::string_view StateBool = "state";
    static constexpr std::string_view OwnedBool = "owned";
    static constexpr std::string_view InDungeonBool = "inDungeon";
    static constexpr std::string_view MissionFiredBool = "mission_fired";
    static constexpr std::string_view MissionCompleteBool = "mission_complete";

    // The key of the member; "" for a value that names no member.
    static std::string_view GetString(ParameterFloat parameter);
    static std::string_view GetString(ParameterInt parameter);
    static std::string_view GetString(ParameterBool parameter);

    // The member of the key; member 0 (Health, Lives, UseOxygen) for an unknown key.
    static ParameterFloat GetFloatEnum(std::string_view key);
    static ParameterInt GetIntEnum(std::string_view key);
    static ParameterBool GetBoolEnum(std::string_view key);

    // Whether a code names a stat (a code read from a message may not).
    static bool IsDefined(ParameterFloat parameter) { return !GetString(parameter).empty(); }
    static bool IsDefined(ParameterInt parameter) { return !GetString(parameter).empty(); }
    static bool IsDefined(ParameterBool parameter) { return !GetString(parameter).empty(); }
};

}  // namespace game
