/*
 * Listens to the game service's energy stat and passes its maximum changes on as an event of its
 * own, carrying the whole stat.
 */
#include "game/gameplay/energy/EnergyService.h"

namespace game {

EnergyService::EnergyService(std::shared_ptr<GameService> gameService) : _energy(gameService->GetEnergy()) {
    _maximumChanged = _energy->OnMaximumChangedEvent.Connect(this, &EnergyService::OnMaximumChanged);
}

void EnergyService::SetData(const EnergyModel& model) {
    if (model.amount) _energy->SetMax(model.amount->GetMax());
}

void EnergyService::OnMaximumChanged(IStats<float>&) { _onMaximumEnergyChangedEvent.Raise(*_energy); }

}  // namespace game
