#pragma once

#include <memory>
#include <vector>

#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/energy/IEnergyService.h"
#include "game/gameplay/shop/ProgressionServiceData.h"
#include "game/gameplay/vitals/VitalsData.h"
#include "game/gameplay/wallet/IWalletService.h"

namespace game {

// Upgrades of the local player's oxygen and stamina maxima and of the items' energy capacity,
// one table step at a time; a defeat takes one step back. It also estimates the crew's reach
// (the skill) from their maxima and money, which picks the loot tier.
class ProgressionService {
public:
    static constexpr float MinChargedStamina = 10.0f;
    static constexpr float DualWayCoefficient = 0.3f;

    using Inject = engine::di::Inject<ProgressionServiceData, IPlayerFacade, UnitService, IEnergyService,
                                      IWalletService, OxygenSystemData, StaminaSystemData, PlayerStatsData>;

    ProgressionService(std::shared_ptr<ProgressionServiceData> data, std::shared_ptr<IPlayerFacade> player,
                       std::shared_ptr<UnitService> unitService,
                       std::shared_ptr<IEnergyService> energyService,
                       std::shared_ptr<IWalletService> walletService,
                       std::shared_ptr<OxygenSystemData> oxygenSystemData,
                       std::shared_ptr<StaminaSystemData> staminaSystemData,
                       std::shared_ptr<PlayerStatsData> statsData);

    bool IsLoaded() const { return _loaded; }
    void StartGame() { _loaded = true; }

    ProgressionResult GetOxygenProgression() const;
    ProgressionResult GetStaminaProgression() const;
    ProgressionResult GetEnergyProgression() const;
    ProgressionResult GetOxygenRegression() const;
    ProgressionResult GetEnergyRegression() const;
    ProgressionResult GetStaminaRegression() const;

    bool TryLevelUpOxygen() { return TryLevelUp(GetOxygenProgression()); }
    // Pays the next entry's cost and raises the maximum only (the value stays).
    bool TryLevelUp(const ProgressionResult& result);
    bool TryLevelUpStamina() { return TryLevelUp(GetStaminaProgression()); }
    bool TryLevelUpEnergy() { return TryLevelUp(GetEnergyProgression()); }

    bool TryLevelDownOxygen() { return TryLevelDown(GetOxygenRegression()); }
    // Lowers the maximum to the previous entry; nothing is refunded.
    bool TryLevelDown(const ProgressionResult& result);
    bool TryLevelDownStamina() { return TryLevelDown(GetStaminaRegression()); }
    bool TryLevelDownEnergy() { return TryLevelDown(GetEnergyRegression()); }

    // 0 at the default maxima with no money, 1 at the tables' largest values; never NaN.
    float GetSkill() const;

    // The entry with the smallest value above the stat's maximum (the first of equals).
    static ProgressionResult GetNextProgression(const std::vector<ProgressionItemData>& table,
                                                IStats<float>* stat);
    // The last entry of the leading run below the stat's maximum.
    static ProgressionResult GetPrevProgression(const std::vector<ProgressionItemData>& table,
                                                IStats<float>* stat);

    float CalculateMaxDistance(float maxOxygen, float maxStamina) const;

private:
    void InitializeSkillRanges();
    IStats<float>* LocalOxygen() const;
    IStats<float>* LocalStamina() const;

    std::shared_ptr<ProgressionServiceData> _data;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<PlayerRegister> _playerRegister;
    std::shared_ptr<IEnergyService> _energyService;
    std::shared_ptr<IWalletService> _walletService;
    std::shared_ptr<OxygenSystemData> _oxygenSystemData;
    std::shared_ptr<StaminaSystemData> _staminaSystemData;
    std::shared_ptr<PlayerStatsData> _statsData;
    std::shared_ptr<CharacterControllerData> _characterData;
    float _firstLevelMaxDistance = 0.0f;
    float _lastLevelMaxDistance = 0.0f;
    bool _loaded = false;
};

}  // namespace game
