#pragma once

#include "engine/core/Fields.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

// The HUD's refill offers: a panel each for oxygen and energy with its charge button, the
// countdown, and how the refill is paid (an advert badge or a price). The countdown runs on this
// object, so it ends with it.
class UIPlayerAlertsView : public engine::RoutineHost {
public:
    engine::Ref<engine::GameObject> alertOxygen;
    engine::Ref<engine::GameObject> alertEnergy;
    engine::Ref<engine::GameObject> alertTimer;
    engine::Ref<engine::ui::Text> timerText;
    engine::Ref<engine::ui::Button> chargeOxygenButton;
    engine::Ref<engine::ui::Button> chargeEnergyButton;
    engine::Ref<engine::ui::Text> oxygenCost;
    engine::Ref<engine::ui::Text> energyCost;
    engine::Ref<engine::GameObject> oxygenAdsIcon;
    engine::Ref<engine::GameObject> energyAdsIcon;

    engine::GameObject* AlertOxygen() const { return alertOxygen.Get(); }
    engine::GameObject* AlertEnergy() const { return alertEnergy.Get(); }
    engine::GameObject* AlertTimer() const { return alertTimer.Get(); }
    engine::ui::Text* TimerText() const { return timerText.Get(); }
    engine::ui::Button* ChargeOxygenButton() const { return chargeOxygenButton.Get(); }
    engine::ui::Button* ChargeEnergyButton() const { return chargeEnergyButton.Get(); }
    engine::ui::Text* OxygenCost() const { return oxygenCost.Get(); }
    engine::ui::Text* EnergyCost() const { return energyCost.Get(); }
    engine::GameObject* OxygenAdsIcon() const { return oxygenAdsIcon.Get(); }
    engine::GameObject* EnergyAdsIcon() const { return energyAdsIcon.Get(); }

    ENGINE_FIELDS(UIPlayerAlertsView, alertOxygen, alertEnergy, alertTimer, timerText, chargeOxygenButton,
                  chargeEnergyButton, oxygenCost, energyCost, oxygenAdsIcon, energyAdsIcon)
};

}  // namespace game
