#pragma once

#include <cstdint>

#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"

namespace game {

// The local player's starting stats, low thresholds and refill prices. It lives beside the unit
// registry because the player register builds every player from it.
class PlayerStatsData : public engine::DataAsset {
public:
    // Starting and maximum values of a new player.
    float defaultHealth = 100.0f;
    float defaultOxygen = 100.0f;
    float defaultStamina = 100.0f;
    int32_t defaultLives = 3;
    int32_t defaultAdrenaline = 3;
    // At or below these the HUD warns or offers a refill.
    float lowHealth = 20.0f;
    float lowOxygen = 30.0f;
    float lowEnergy = 30.0f;
    // Wallet prices of the refills.
    int32_t alertEnergyCost = 40;
    int32_t alertOxygenCost = 40;

    float DefaultHealth() const { return defaultHealth; }
    float DefaultOxygen() const { return defaultOxygen; }
    float DefaultStamina() const { return defaultStamina; }
    int32_t DefaultLives() const { return defaultLives; }
    int32_t DefaultAdrenaline() const { return defaultAdrenaline; }
    float LowHealth() const { return lowHealth; }
    float LowOxygen() const { return lowOxygen; }
    float LowEnergy() const { return lowEnergy; }
    int32_t AlertEnergyCost() const { return alertEnergyCost; }
    int32_t AlertOxygenCost() const { return alertOxygenCost; }

    ENGINE_FIELDS(PlayerStatsData, defaultHealth, defaultOxygen, defaultStamina, defaultLives,
                  defaultAdrenaline, lowHealth, lowOxygen, lowEnergy, alertEnergyCost, alertOxygenCost)
};

}  // namespace game
