#pragma once

#include <functional>
#include <memory>

namespace game {

class PlayerStatsData;
class UIPlayerAlertsView;

// How a refill offer is paid for: the offer asks whether the player can pay, asks it to pay with
// the refill to run once paid, and lets it dress the offer (an advert badge or a price).
class IAlertPaymentService {
public:
    using ChargeCallback = std::function<void()>;

    virtual ~IAlertPaymentService() = default;
    // Called once, before anything else.
    virtual void Bind(UIPlayerAlertsView& view, std::shared_ptr<PlayerStatsData> data) = 0;
    virtual bool IsAbleToPayEnergy() const = 0;
    virtual bool IsAbleToPayOxygen() const = 0;
    // The callback runs only when the payment is made; a payment that cannot be made does nothing.
    virtual void PayEnergy(ChargeCallback callback) = 0;
    virtual void PayOxygen(ChargeCallback callback) = 0;
};

}  // namespace game
