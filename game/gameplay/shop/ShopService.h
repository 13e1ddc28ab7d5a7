#pragma once

#include <cstdint>
#include <memory>

#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/shop/ShopServiceData.h"
#include "game/gameplay/wallet/IWalletService.h"

namespace game {

// Sells the terminal's goods for the crew's money; food and adrenaline go to the local player.
class ShopService {
public:
    using Inject = engine::di::Inject<ShopServiceData, IPlayerFacade, IWalletService>;

    ShopService(std::shared_ptr<ShopServiceData> data, std::shared_ptr<IPlayerFacade> player,
                std::shared_ptr<IWalletService> wallet);

    int32_t GetFlashlightCost() const { return GetCost(_data->FlashlightItem()); }
    int32_t GetCost(const ShopItemData& item) const { return item.cost; }
    int32_t GetTunaCost() const { return GetCost(_data->TunaItem()); }
    int32_t GetSnackCost() const { return GetCost(_data->SnackItem()); }
    int32_t GetAdrenalineCost() const { return GetCost(_data->AdrenalineItem()); }

    // Without a bound local player these read as full, so nothing is offered for nobody.
    bool IsMaxHealth() const;
    bool IsMaxAdrenaline() const;
    int32_t GetMaxAdrenaline() const;
    int32_t GetCurrentAdrenaline() const;

    bool TryBuyFlashlight() { return TryBuyItem(_data->FlashlightItem()); }
    // Takes the cost when the wallet holds it; otherwise changes nothing.
    bool TryBuyItem(const ShopItemData& item);
    bool TryBuyTuna();
    bool TryBuySnack();
    bool TryBuyAdrenaline();

    const std::shared_ptr<UnitData>& GetFlashlightUnitData() const { return _data->FlashlightUnitData(); }

private:
    bool TryBuyHealth(const ShopItemData& item, float health);

    std::shared_ptr<ShopServiceData> _data;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<IWalletService> _wallet;
};

}  // namespace game
