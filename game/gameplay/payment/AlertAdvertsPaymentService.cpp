/*
 * Pays for energy and oxygen refills with a rewarded advert. Both kinds ask the same service, so
 * the two offers become payable and unpayable together. Bind only dresses the offers and keeps
 * nothing.
 */
#include "game/gameplay/payment/AlertAdvertsPaymentService.h"

#include <utility>

#include "game/core/adverts/AdvertsService.h"
#include "game/gameplay/hud/UIPlayerAlertsView.h"

namespace game {

namespace {

// A null object is skipped, so a view without an icon can still be bound.
void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

AlertAdvertsPaymentService::AlertAdvertsPaymentService(std::shared_ptr<AdvertsService> advertsService)
    : _advertsService(std::move(advertsService)) {}

// The stats data stays unnamed because an advert needs no price.
void AlertAdvertsPaymentService::Bind(UIPlayerAlertsView& view, std::shared_ptr<PlayerStatsData>) {
    SetActive(view.EnergyAdsIcon(), true);
    SetActive(view.OxygenAdsIcon(), true);
    if (auto* text = view.EnergyCost()) text->GetGameObject().SetActive(false);
    if (auto* text = view.OxygenCost()) text->GetGameObject().SetActive(false);
}

bool AlertAdvertsPaymentService::IsAbleToPayEnergy() const { return _advertsService->IsRewardedAvailable(); }

bool AlertAdvertsPaymentService::IsAbleToPayOxygen() const { return _advertsService->IsRewardedAvailable(); }

// Availability is not tested again here; the refill is handed over to the advert service.
void AlertAdvertsPaymentService::PayEnergy(ChargeCallback callback) {
    _advertsService->ShowRewarded(std::move(callback));
}

void AlertAdvertsPaymentService::PayOxygen(ChargeCallback callback) {
    _advertsService->ShowRewarded(std::move(callback));
}

}  // namespace game
