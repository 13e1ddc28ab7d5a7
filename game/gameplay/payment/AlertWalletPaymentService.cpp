/*
 * Sells energy and oxygen refills for wallet money. Bind must come first, because it stores the
 * stats data from which both the shown prices and the charged amounts are read. Both payments then
 * go through Pay, which tests, charges and runs the refill in that order.
 */
#include "game/gameplay/payment/AlertWalletPaymentService.h"

#include <utility>

#include "game/core/localization/LnFormat.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"
#include "game/gameplay/wallet/IWalletService.h"

namespace game {

AlertWalletPaymentService::AlertWalletPaymentService(std::shared_ptr<IWalletService> walletService)
    : _walletService(std::move(walletService)) {}

void AlertWalletPaymentService::Bind(UIPlayerAlertsView& view, std::shared_ptr<PlayerStatsData> data) {
    _data = std::move(data);
    if (auto* icon = view.EnergyAdsIcon()) icon->SetActive(false);
    if (auto* icon = view.OxygenAdsIcon()) icon->SetActive(false);
    if (auto* text = view.EnergyCost()) {
        text->GetGameObject().SetActive(true);
        // The text shows the price at binding time, while paying reads the cost again.
        if (_data) text->SetText(LnFormat::Money(_data->AlertEnergyCost()));
    }
    if (auto* text = view.OxygenCost()) {
        text->GetGameObject().SetActive(true);
        if (_data) text->SetText(LnFormat::Money(_data->AlertOxygenCost()));
    }
}

bool AlertWalletPaymentService::IsAbleToPay(int32_t cost) const { return _walletService->HasAmount(cost); }

// The null test comes first, so without data the answer is false and no cost is read.
bool AlertWalletPaymentService::IsAbleToPayEnergy() const {
    return _data && IsAbleToPay(_data->AlertEnergyCost());
}

bool AlertWalletPaymentService::IsAbleToPayOxygen() const {
    return _data && IsAbleToPay(_data->AlertOxygenCost());
}

// The refill runs last, when the wallet has already been reduced; with too little money neither
// step happens.
void AlertWalletPaymentService::Pay(int32_t cost, const ChargeCallback& callback) {
    if (!IsAbleToPay(cost)) return;
    _walletService->Decrement(cost);
    // Calling an empty std::function would throw, and the cost has been taken by now.
    if (callback) callback();
}

void AlertWalletPaymentService::PayEnergy(ChargeCallback callback) {
    if (_data) Pay(_data->AlertEnergyCost(), callback);
}

void AlertWalletPaymentService::PayOxygen(ChargeCallback callback) {
    if (_data) Pay(_data->AlertOxygenCost(), callback);
}

}  // namespace game
