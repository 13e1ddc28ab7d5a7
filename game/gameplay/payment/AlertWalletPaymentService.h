#pragma once

#include <cstdint>
#include <memory>

#include "engine/di/Lifetime.h"
#include "game/gameplay/payment/IAlertPaymentService.h"

namespace game {

class IWalletService;

// Refills paid from the crew's wallet at the prices of PlayerStatsData (the online host).
class AlertWalletPaymentService final : public IAlertPaymentService {
public:
    using Inject = engine::di::Inject<IWalletService>;

    explicit AlertWalletPaymentService(std::shared_ptr<IWalletService> walletService);

    void Bind(UIPlayerAlertsView& view, std::shared_ptr<PlayerStatsData> data) override;
    // Before Bind there are no prices: nothing can be paid.
    bool IsAbleToPayEnergy() const override;
    bool IsAbleToPayOxygen() const override;
    // The amount is tested again when paying, so a wallet spent since the offer pays nothing.
    void PayEnergy(ChargeCallback callback) override;
    void PayOxygen(ChargeCallback callback) override;

private:
    bool IsAbleToPay(int32_t cost) const;
    void Pay(int32_t cost, const ChargeCallback& callback);

    std::shared_ptr<IWalletService> _walletService;
    std::shared_ptr<PlayerStatsData> _data;
};

}  // namespace game
