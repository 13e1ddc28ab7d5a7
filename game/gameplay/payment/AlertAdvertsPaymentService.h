#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/gameplay/payment/IAlertPaymentService.h"

namespace game {

class AdvertsService;

// Refills paid by watching a rewarded advert (single player and online clients).
class AlertAdvertsPaymentService final : public IAlertPaymentService {
public:
    using Inject = engine::di::Inject<AdvertsService>;

    explicit AlertAdvertsPaymentService(std::shared_ptr<AdvertsService> advertsService);

    void Bind(UIPlayerAlertsView& view, std::shared_ptr<PlayerStatsData> data) override;
    bool IsAbleToPayEnergy() const override;
    bool IsAbleToPayOxygen() const override;
    // The refill runs a frame after the advert closes with its reward earned, and never otherwise.
    void PayEnergy(ChargeCallback callback) override;
    void PayOxygen(ChargeCallback callback) override;

private:
    std::shared_ptr<AdvertsService> _advertsService;
};

}  // namespace game
