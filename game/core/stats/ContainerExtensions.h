/*
 * Gives typed access to the well-known stats of a container. Each stat has three methods that
 * share one key: one creates it, one tells whether it exists and one returns it. The key's type
 * decides which of the container's float, int or bool calls is used, so the three must agree. The
 * numeric stats made through the named methods start at a minimum of 0, and the flags run from
 * false to true.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "game/core/stats/ContainerModel.h"
#include "game/core/stats/Parameters.h"

namespace game {

// The only way stats are created, and one add, has and get per well-known key, so that no
// other code spells a key. Created stats take their id from Ids; their fields are written
// directly (no clamping, no events), so a stat may start outside its bounds.
class ContainerExtensions {
public:
    // For keys or minimums that the named methods below don't cover. The order is current, min,
    // max.
    static void AddFloatParameter(ContainerModel& model, std::string_view name, float current, float min,
                                  float max);
    // The whole-number counterpart, with the same argument order.
    static void AddIntParameter(ContainerModel& model, std::string_view name, int32_t current, int32_t min,
                                int32_t max);
    // Bounds false and true.
    static void AddBoolParameter(ContainerModel& model, std::string_view name, bool current);

    // Takes current before max and puts the minimum of 0 between them: AddHealth(model, 80, 100)
    // creates a stat at 80 in the range 0 to 100.
    static void AddHealth(ContainerModel& model, float current, float max) {
        AddFloatParameter(model, Parameters::HealthFloat, current, 0.0f, max);
    }
    // Tells whether the stat exists, not whether any health is left; a stat at 0 still counts.
    static bool HasHealth(const ContainerModel& model) { return model.HasFloat(Parameters::HealthFloat); }
    // Returns a reference to a shared pointer; copy the pointer to keep the stat independently of
    // the container. The container is const here but the stat is not, so callers can change its
    // value.
    static const std::shared_ptr<FloatStatsModel>& GetHealth(const ContainerModel& model) {
        return model.GetFloat(Parameters::HealthFloat);
    }
    // AddStamina(model, 50, 50) starts full, at its maximum, without raising the maximum event.
    static void AddStamina(ContainerModel& model, float current, float max) {
        AddFloatParameter(model, Parameters::StaminaFloat, current, 0.0f, max);
    }
    static bool HasStamina(const ContainerModel& model) { return model.HasFloat(Parameters::StaminaFloat); }
    static const std::shared_ptr<FloatStatsModel>& GetStamina(const ContainerModel& model) {
        return model.GetFloat(Parameters::StaminaFloat);
    }
    // Creates only the amount of oxygen. The flags for using and charging it are separate stats
    // with their own add methods.
    static void AddOxygen(ContainerModel& model, float current, float max) {
        AddFloatParameter(model, Parameters::OxygenFloat, current, 0.0f, max);
    }
    static bool HasOxygen(const ContainerModel& model) { return model.HasFloat(Parameters::OxygenFloat); }
    // Does no check of its own before asking the container; use HasOxygen when the stat may be
    // absent.
    static const std::shared_ptr<FloatStatsModel>& GetOxygen(const ContainerModel& model) {
        return model.GetFloat(Parameters::OxygenFloat);
    }
    // As with oxygen, the charging flag is not created along with the amount.
    static void AddEnergy(ContainerModel& model, float current, float max) {
        AddFloatParameter(model, Parameters::EnergyFloat, current, 0.0f, max);
    }
    static bool HasEnergy(const ContainerModel& model) { return model.HasFloat(Parameters::EnergyFloat); }
    static const std::shared_ptr<FloatStatsModel>& GetEnergy(const ContainerModel& model) {
        return model.GetFloat(Parameters::EnergyFloat);
    }
    // A float, so fractions are kept. Nothing here makes it advance; whoever owns the stat has to
    // change it.
    static void AddTime(ContainerModel& model, float current, float max) {
        AddFloatParameter(model, Parameters::TimeFloat, current, 0.0f, max);
    }
    static bool HasTime(const ContainerModel& model) { return model.HasFloat(Parameters::TimeFloat); }
    static const std::shared_ptr<FloatStatsModel>& GetTime(const ContainerModel& model) {
        return model.GetFloat(Parameters::TimeFloat);
    }
    // The first of the whole-number stats: AddLives(model, 3, 3) gives 3 in the range 0 to 3.
    static void AddLives(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::LivesInt, current, 0, max);
    }
    static bool HasLives(const ContainerModel& model) { return model.HasInt(Parameters::LivesInt); }
    // Returns an int stat, so it must be paired with AddLives; a float stat added under the same
    // name is of another type.
    static const std::shared_ptr<IntStatsModel>& GetLives(const ContainerModel& model) {
        return model.GetInt(Parameters::LivesInt);
    }
    // A whole number, unlike stamina and energy, so changes smaller than 1 can't be held.
    static void AddAdrenaline(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::AdrenalineInt, current, 0, max);
    }
    static bool HasAdrenaline(const ContainerModel& model) { return model.HasInt(Parameters::AdrenalineInt); }
    static const std::shared_ptr<IntStatsModel>& GetAdrenaline(const ContainerModel& model) {
        return model.GetInt(Parameters::AdrenalineInt);
    }
    // The maximum is given by the caller for each container, so two containers can have different
    // limits for the same key.
    static void AddAmount(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::AmountInt, current, 0, max);
    }
    static bool HasAmount(const ContainerModel& model) { return model.HasInt(Parameters::AmountInt); }
    static const std::shared_ptr<IntStatsModel>& GetAmount(const ContainerModel& model) {
        return model.GetInt(Parameters::AmountInt);
    }
    // The wallet needs an upper bound as well; pass one large enough for the greatest balance it
    // should hold.
    static void AddWallet(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::WalletInt, current, 0, max);
    }
    static bool HasWallet(const ContainerModel& model) { return model.HasInt(Parameters::WalletInt); }
    static const std::shared_ptr<IntStatsModel>& GetWallet(const ContainerModel& model) {
        return model.GetInt(Parameters::WalletInt);
    }
    // A cost is kept as a bounded stat like the others, so a maximum is needed even for a fixed
    // price: AddCost(model, 40, 40) gives 40 in the range 0 to 40.
    static void AddCost(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::CostInt, current, 0, max);
    }
    static bool HasCost(const ContainerModel& model) { return model.HasInt(Parameters::CostInt); }
    static const std::shared_ptr<IntStatsModel>& GetCost(const ContainerModel& model) {
        return model.GetInt(Parameters::CostInt);
    }
    // The mission numbers from here on are independent stats: adding one doesn't create the
    // others, and nothing here keeps them consistent with each other.
    static void AddMissionDay(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::MissionDayInt, current, 0, max);
    }
    static bool HasMissionDay(const ContainerModel& model) { return model.HasInt(Parameters::MissionDayInt); }
    static const std::shared_ptr<IntStatsModel>& GetMissionDay(const ContainerModel& model) {
        return model.GetInt(Parameters::MissionDayInt);
    }
    // Day and days left have separate keys, so code that changes one has to change the other
    // itself where both matter.
    static void AddMissionLeft(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::MissionLeftInt, current, 0, max);
    }
    static bool HasMissionLeft(const ContainerModel& model) {
        return model.HasInt(Parameters::MissionLeftInt);
    }
    static const std::shared_ptr<IntStatsModel>& GetMissionLeft(const ContainerModel& model) {
        return model.GetInt(Parameters::MissionLeftInt);
    }
    // The minimum of 0 means the range has no room for a loss.
    static void AddMissionProfit(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::MissionProfitInt, current, 0, max);
    }
    static bool HasMissionProfit(const ContainerModel& model) {
        return model.HasInt(Parameters::MissionProfitInt);
    }
    static const std::shared_ptr<IntStatsModel>& GetMissionProfit(const ContainerModel& model) {
        return model.GetInt(Parameters::MissionProfitInt);
    }
    // Profit is not compared with the quota here; reaching the quota raises nothing by itself.
    static void AddMissionQuota(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::MissionQuotaInt, current, 0, max);
    }
    static bool HasMissionQuota(const ContainerModel& model) {
        return model.HasInt(Parameters::MissionQuotaInt);
    }
    static const std::shared_ptr<IntStatsModel>& GetMissionQuota(const ContainerModel& model) {
        return model.GetInt(Parameters::MissionQuotaInt);
    }
    // Stored like any other number; keeping only the best result is up to the code that sets it.
    static void AddMissionSurvivalRecord(ContainerModel& model, int32_t current, int32_t max) {
        AddIntParameter(model, Parameters::MissionSurvivalRecordInt, current, 0, max);
    }
    static bool HasMissionSurvivalRecord(const ContainerModel& model) {
        return model.HasInt(Parameters::MissionSurvivalRecordInt);
    }
    static const std::shared_ptr<IntStatsModel>& GetMissionSurvivalRecord(const ContainerModel& model) {
        return model.GetInt(Parameters::MissionSurvivalRecordInt);
    }
    // The first of the flags. They take only a starting state, as their bounds are fixed.
    static void AddUseOxygen(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::UseOxygenBool, state);
    }
    // True when the flag exists, even if its value is false; read the stat from GetUseOxygen for
    // the state itself.
    static bool HasUseOxygen(const ContainerModel& model) { return model.HasBool(Parameters::UseOxygenBool); }
    static const std::shared_ptr<BoolStatsModel>& GetUseOxygen(const ContainerModel& model) {
        return model.GetBool(Parameters::UseOxygenBool);
    }
    // Independent of the use flag, so both can be true at the same time.
    static void AddChargeOxygen(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::ChargeOxygenBool, state);
    }
    static bool HasChargeOxygen(const ContainerModel& model) {
        return model.HasBool(Parameters::ChargeOxygenBool);
    }
    static const std::shared_ptr<BoolStatsModel>& GetChargeOxygen(const ContainerModel& model) {
        return model.GetBool(Parameters::ChargeOxygenBool);
    }
    // Has its own key, so charging energy and charging oxygen can be switched separately.
    static void AddChargeEnergy(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::ChargeEnergyBool, state);
    }
    static bool HasChargeEnergy(const ContainerModel& model) {
        return model.HasBool(Parameters::ChargeEnergyBool);
    }
    static const std::shared_ptr<BoolStatsModel>& GetChargeEnergy(const ContainerModel& model) {
        return model.GetBool(Parameters::ChargeEnergyBool);
    }
    // Separate from the stamina amount: a container can have either one without the other.
    static void AddUseStamina(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::UseStaminaBool, state);
    }
    static bool HasUseStamina(const ContainerModel& model) {
        return model.HasBool(Parameters::UseStaminaBool);
    }
    static const std::shared_ptr<BoolStatsModel>& GetUseStamina(const ContainerModel& model) {
        return model.GetBool(Parameters::UseStaminaBool);
    }
    // A general on/off flag under a single key, so one container can't use it for two different
    // meanings.
    static void AddState(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::StateBool, state);
    }
    static bool HasState(const ContainerModel& model) { return model.HasBool(Parameters::StateBool); }
    static const std::shared_ptr<BoolStatsModel>& GetState(const ContainerModel& model) {
        return model.GetBool(Parameters::StateBool);
    }
    // The key is OwnedBool although the methods say OwnedState; it is distinct from the StateBool
    // flag above.
    static void AddOwnedState(ContainerModel& model, bool current) {
        AddBoolParameter(model, Parameters::OwnedBool, current);
    }
    static bool HasOwnedState(const ContainerModel& model) { return model.HasBool(Parameters::OwnedBool); }
    static const std::shared_ptr<BoolStatsModel>& GetOwnedState(const ContainerModel& model) {
        return model.GetBool(Parameters::OwnedBool);
    }
    // AddInDungeon(model, true) starts with the value equal to its maximum, so IsMax() is true at
    // once.
    static void AddInDungeon(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::InDungeonBool, state);
    }
    static bool HasInDungeon(const ContainerModel& model) { return model.HasBool(Parameters::InDungeonBool); }
    static const std::shared_ptr<BoolStatsModel>& GetInDungeon(const ContainerModel& model) {
        return model.GetBool(Parameters::InDungeonBool);
    }
    // Fired and complete are two flags and not one outcome, so neither being true is a valid
    // state.
    static void AddMissionFired(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::MissionFiredBool, state);
    }
    static bool HasMissionFired(const ContainerModel& model) {
        return model.HasBool(Parameters::MissionFiredBool);
    }
    static const std::shared_ptr<BoolStatsModel>& GetMissionFired(const ContainerModel& model) {
        return model.GetBool(Parameters::MissionFiredBool);
    }
    // Setting this flag later through the stat raises its events; creating it here doesn't.
    static void AddMissionComplete(ContainerModel& model, bool state) {
        AddBoolParameter(model, Parameters::MissionCompleteBool, state);
    }
    static bool HasMissionComplete(const ContainerModel& model) {
        return model.HasBool(Parameters::MissionCompleteBool);
    }
    // Listeners can connect to the returned stat's events, which requires the flag to have been
    // added first.
    static const std::shared_ptr<BoolStatsModel>& GetMissionComplete(const ContainerModel& model) {
        return model.GetBool(Parameters::MissionCompleteBool);
    }
};

}  // namespace game
