/*
 * Moves stat maxima up and down their upgrade tables and rates the players' reach from 0 to 1. For
 * a level change, a getter pairs a table with a stat, the search finds the neighbouring entry, and
 * TryLevelUp or TryLevelDown applies it through the stat pointer in the result. No level is
 * stored: it is worked out each time from the stat's current maximum. The rating averages the
 * registered players' maxima, spends a copy of the wallet's amount on further levels, and places
 * the resulting distance in a range fixed at construction.
 */
#include "game/gameplay/shop/ProgressionService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "game/core/presenters/PlayerPresenter.h"

namespace game {

namespace {

// An empty table gives minus infinity, which CalculateMaxDistance turns into a reach of 0.
float LargestValue(const std::vector<ProgressionItemData>& table) {
    float largest = -std::numeric_limits<float>::infinity();
    for (const ProgressionItemData& item : table) largest = std::max(largest, item.value);
    return largest;
}

std::vector<ProgressionItemData> SortedByValue(const std::vector<ProgressionItemData>& table) {
    std::vector<ProgressionItemData> sorted = table;
    // Stable, so of equal values the one listed first is tried first, the same entry
    // GetNextProgression would pick.
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const ProgressionItemData& a, const ProgressionItemData& b) { return a.value < b.value; });
    return sorted;
}

// The virtual purchases of one table, cheapest level first, stopping at the first unaffordable.
float BuyVirtually(const std::vector<ProgressionItemData>& sorted, float current, int64_t& money) {
    // With levels 120 for 100 and 150 for 300, a maximum of 100 and money of 250, this buys 120,
    // stops at 150 and leaves 150 money for the caller's next table.
    for (const ProgressionItemData& item : sorted) {
        if (!(item.value > current)) continue;
        if (item.cost > money) break;
        money -= item.cost;
        current = item.value;
    }
    return current;
}

}  // namespace

// The skill range is computed in the body because it reads the data members set above it; later
// changes to tables or rates do not move it.
ProgressionService::ProgressionService(
    std::shared_ptr<ProgressionServiceData> data, std::shared_ptr<IPlayerFacade> player,
    std::shared_ptr<UnitService> unitService, std::shared_ptr<IEnergyService> energyService,
    std::shared_ptr<IWalletService> walletService, std::shared_ptr<OxygenSystemData> oxygenSystemData,
    std::shared_ptr<StaminaSystemData> staminaSystemData, std::shared_ptr<PlayerStatsData> statsData)
    : _data(std::move(data)),
      _player(std::move(player)),
      _playerRegister(unitService->GetPlayers()),
      _energyService(std::move(energyService)),
      _walletService(std::move(walletService)),
      _oxygenSystemData(std::move(oxygenSystemData)),
      _staminaSystemData(std::move(staminaSystemData)),
      _statsData(std::move(statsData)),
      _characterData(_data->CharacterData()) {
    InitializeSkillRanges();
}

void ProgressionService::InitializeSkillRanges() {
    const float maxOxygen = LargestValue(_data->OxygenProgression());
    const float maxStamina = LargestValue(_data->StaminaProgression());
    _firstLevelMaxDistance = CalculateMaxDistance(_statsData->DefaultOxygen(), _statsData->DefaultStamina());
    // Holds the span above the default reach, not the far end itself: reaches of 108 and 308 store
    // 200.
    _lastLevelMaxDistance = CalculateMaxDistance(maxOxygen, maxStamina) - _firstLevelMaxDistance;
}

// Each cycle drains a full stamina bar and costs the walking time that recharges
// MinChargedStamina; the rest of the oxygen time is sprinted. Oxygen 100 used at 1 per second and
// stamina 50 used and recharged at 10 give 20 cycles, 20 s walking and 80 s sprinting; at speeds 2
// and 4 that is 0.3 * (40 + 320) = 108.
float ProgressionService::CalculateMaxDistance(float maxOxygen, float maxStamina) const {
    const float sprintTime = maxStamina / _staminaSystemData->StaminaUsingRatePerSecond();
    const float oxygenTime = maxOxygen / _oxygenSystemData->OxygenUsingRatePerSecond();
    const float cycles = oxygenTime / sprintTime;
    const float walkTime = MinChargedStamina / _staminaSystemData->StaminaChargingRatePerSecond() * cycles;
    const float moveSpeed = _characterData ? _characterData->MaxStableMoveSpeed() : 0.0f;
    const float sprintSpeed = _characterData ? _characterData->MaxStableSprintSpeed() : 0.0f;
    const float distance =
        DualWayCoefficient * (moveSpeed * walkTime + sprintSpeed * (sprintTime * cycles - walkTime));
    // Zero rates, empty tables or a zero stamina bar give no reach rather than a NaN.
    return std::isfinite(distance) ? distance : 0.0f;
}

// The returned pointer does not own the stat, so use a result built on it at once rather than
// storing it.
IStats<float>* ProgressionService::LocalOxygen() const {
    const auto presenter = _player->GetPlayerPresenter();
    return presenter ? presenter->GetOxygen().get() : nullptr;
}

IStats<float>* ProgressionService::LocalStamina() const {
    const auto presenter = _player->GetPlayerPresenter();
    return presenter ? presenter->GetStamina().get() : nullptr;
}

ProgressionResult ProgressionService::GetNextProgression(const std::vector<ProgressionItemData>& table,
                                                         IStats<float>* stat) {
    // The table's size stays as the level when no entry is higher or there is no stat.
    ProgressionResult result{static_cast<int32_t>(table.size()), stat, std::nullopt};
    if (!stat) return result;
    const float current = stat->GetMax();
    for (size_t i = 0; i < table.size(); ++i) {
        if (!(table[i].value > current)) continue;
        // The scan goes on past the first match, so table order does not matter: {200, 120, 150}
        // with a maximum of 130 takes 200, then settles on 150 as level 3.
        if (result.Progression && !(table[i].value < result.Progression->value)) continue;
        result.Progression = table[i];
        result.Level = static_cast<int32_t>(i) + 1;
    }
    return result;
}

ProgressionResult ProgressionService::GetPrevProgression(const std::vector<ProgressionItemData>& table,
                                                         IStats<float>* stat) {
    ProgressionResult result{0, stat, std::nullopt};
    if (!stat) return result;
    const float current = stat->GetMax();
    // Relies on an ascending table, as it stops at the first entry not below the maximum. The
    // level is the one being left: {120, 150, 200} at 200 yields entry 150 and level 3. At 120
    // there is no entry and the level stays 0.
    for (size_t i = 0; i < table.size() && table[i].value < current; ++i) {
        result.Progression = table[i];
        result.Level = static_cast<int32_t>(i) + 2;
    }
    return result;
}

ProgressionResult ProgressionService::GetOxygenProgression() const {
    return GetNextProgression(_data->OxygenProgression(), LocalOxygen());
}

ProgressionResult ProgressionService::GetStaminaProgression() const {
    return GetNextProgression(_data->StaminaProgression(), LocalStamina());
}

// Energy comes from the service rather than the player's presenter, so it needs no local player.
ProgressionResult ProgressionService::GetEnergyProgression() const {
    return GetNextProgression(_data->EnergyProgression(), &_energyService->GetEnergy());
}

ProgressionResult ProgressionService::GetOxygenRegression() const {
    return GetPrevProgression(_data->OxygenProgression(), LocalOxygen());
}

ProgressionResult ProgressionService::GetEnergyRegression() const {
    return GetPrevProgression(_data->EnergyProgression(), &_energyService->GetEnergy());
}

ProgressionResult ProgressionService::GetStaminaRegression() const {
    return GetPrevProgression(_data->StaminaProgression(), LocalStamina());
}

bool ProgressionService::TryLevelUp(const ProgressionResult& result) {
    if (!result.Progression || !result.Stats) return false;
    if (!_walletService->HasAmount(result.Progression->cost)) return false;
    _walletService->Decrement(result.Progression->cost);
    result.Stats->SetMax(result.Progression->value);
    return true;
}

// Repeated steps end at the table's first entry: 200, 150, 120, then false.
bool ProgressionService::TryLevelDown(const ProgressionResult& result) {
    if (!result.Progression || !result.Stats) return false;
    result.Stats->SetMax(result.Progression->value);
    return true;
}

float ProgressionService::GetSkill() const {
    const auto& players = _playerRegister->GetPresenters();
    // Also keeps the averages below from dividing by zero.
    if (players.Size() == 0) return 0.0f;
    double oxygenSum = 0.0;
    double staminaSum = 0.0;
    for (const auto& [view, presenter] : players) {
        oxygenSum += presenter->GetOxygen()->GetMax();
        staminaSum += presenter->GetStamina()->GetMax();
    }
    float oxygen = static_cast<float>(oxygenSum / static_cast<double>(players.Size()));
    float stamina = static_cast<float>(staminaSum / static_cast<double>(players.Size()));

    int64_t money = _walletService->GetAmount();
    if (money > 0) {
        // Copies: the tables are the shared data asset's and keep their authored order.
        oxygen = BuyVirtually(SortedByValue(_data->OxygenProgression()), oxygen, money);
        // Stamina gets only the money oxygen left over, so swapping the two calls changes the
        // skill.
        stamina = BuyVirtually(SortedByValue(_data->StaminaProgression()), stamina, money);
    }

    const float distance = CalculateMaxDistance(oxygen, stamina);
    const float skill = (distance - _firstLevelMaxDistance) / _lastLevelMaxDistance;
    // A zero span makes the division non-finite, and a negative one, as from an empty table, could
    // still yield a plausible number; both give 0. With a default reach of 108 and a span of 200,
    // a distance of 158 gives 0.25.
    if (!std::isfinite(skill) || !(_lastLevelMaxDistance > 0.0f)) return 0.0f;
    return std::clamp(skill, 0.0f, 1.0f);
}

}  // namespace game
