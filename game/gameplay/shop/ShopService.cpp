/*
 * Sells health and adrenaline to the local player for wallet money and reports how full those
 * stats are. Each call asks the facade for the presenter again, so a missing player is handled
 * call by call. Purchases go through TryBuyItem, which takes the money before the effect is
 * applied.
 */
#include "game/gameplay/shop/ShopService.h"

#include <utility>

#include "game/core/presenters/PlayerPresenter.h"

namespace game {

ShopService::ShopService(std::shared_ptr<ShopServiceData> data, std::shared_ptr<IPlayerFacade> player,
                         std::shared_ptr<IWalletService> wallet)
    : _data(std::move(data)), _player(std::move(player)), _wallet(std::move(wallet)) {}

// With no player the stat counts as full, as in IsMaxAdrenaline, while the adrenaline getters
// return 0.
bool ShopService::IsMaxHealth() const {
    const auto presenter = _player->GetPlayerPresenter();
    return !presenter || presenter->GetHealth()->IsMax();
}

bool ShopService::IsMaxAdrenaline() const {
    const auto presenter = _player->GetPlayerPresenter();
    return !presenter || presenter->GetAdrenaline()->IsMax();
}

int32_t ShopService::GetMaxAdrenaline() const {
    const auto presenter = _player->GetPlayerPresenter();
    return presenter ? presenter->GetAdrenaline()->GetMax() : 0;
}

int32_t ShopService::GetCurrentAdrenaline() const {
    const auto presenter = _player->GetPlayerPresenter();
    return presenter ? presenter->GetAdrenaline()->GetValue() : 0;
}

// Only takes the payment; the caller applies what was bought. A refusal leaves the wallet
// untouched.
bool ShopService::TryBuyItem(const ShopItemData& item) {
    if (!_wallet->HasAmount(item.cost)) return false;
    _wallet->Decrement(item.cost);
    return true;
}

// Does not look at the current health, so a caller that wants to refuse a full player asks
// IsMaxHealth first.
bool ShopService::TryBuyHealth(const ShopItemData& item, float health) {
    // Money is not taken for food nobody can eat.
    const auto presenter = _player->GetPlayerPresenter();
    if (!presenter || !TryBuyItem(item)) return false;
    presenter->IncrementHealth(health);
    return true;
}

bool ShopService::TryBuyTuna() { return TryBuyHealth(_data->TunaItem(), _data->TunaHealth()); }

bool ShopService::TryBuySnack() { return TryBuyHealth(_data->SnackItem(), _data->SnackHealth()); }

bool ShopService::TryBuyAdrenaline() {
    const auto presenter = _player->GetPlayerPresenter();
    // The presenter is tested first because a successful TryBuyItem has already charged the
    // wallet.
    if (!presenter || !TryBuyItem(_data->AdrenalineItem())) return false;
    presenter->IncrementAdrenaline(1);
    return true;
}

}  // namespace game
