/*
 * Moves the energy of registered items each tick, at rates picked by their unit data. Registration
 * puts an item into the tracked map only if it has both an energy and a state stat, so Tick and
 * the maximum-energy handler use those stats without checking again. Unregistering takes the item
 * out.
 */
#include "game/gameplay/vitals/EnergySystem.h"

#include "engine/time/Time.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"

namespace game {

EnergySystem::EnergySystem(std::shared_ptr<UnitService> unitService, std::shared_ptr<EnergySystemData> data,
                           std::shared_ptr<IEnergyService> energyService)
    : _data(std::move(data)), _energyService(std::move(energyService)), _register(unitService->GetItems()) {
    // An entry whose unit data resolves to null is left out, and try_emplace leaves an existing
    // key alone, so the first entry for a kind wins.
    for (const EnergyRates& rates : _data->rates)
        if (const UnitData* kind = rates.unitData.Get()) _rates.try_emplace(kind, rates);
    _register->AddListener(static_cast<IUnitListener<ItemPresenter>&>(*this));
    _listening = true;
    _maximumChanged =
        _energyService->OnMaximumEnergyChangedEvent().Connect(this, &EnergySystem::OnMaximumEnergyChanged);
}

void EnergySystem::Dispose() {
    // The flag lets Dispose run twice without removing the listener twice.
    if (_listening) _register->RemoveListener(static_cast<IUnitListener<ItemPresenter>&>(*this));
    _listening = false;
    _maximumChanged.Reset();
}

void EnergySystem::OnUnitRegistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) {
    if (!presenter || !presenter->Model || _units.Contains(&view)) return;
    ContainerModel& stats = presenter->Model->stats;
    if (!ContainerExtensions::HasEnergy(stats) || !ContainerExtensions::HasState(stats)) return;
    // The change event reaches only items already tracked, so a new one takes the current capacity
    // here.
    ContainerExtensions::GetEnergy(stats)->SetMax(_energyService->GetEnergy().GetMax());
    _units.TryAdd(&view, Tracked{presenter, view.data.Get()});
}

void EnergySystem::OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>&) {
    _units.Remove(&view);
}

void EnergySystem::OnMaximumEnergyChanged(FloatStatsModel& energy) {
    const float capacity = energy.GetMax();
    for (auto& [view, tracked] : _units)
        ContainerExtensions::GetEnergy(tracked.presenter->Model->stats)->SetMax(capacity);
}

const EnergyRates& EnergySystem::RatesOf(const UnitData* kind) const {
    // A null or unlisted kind falls back to the default rates.
    auto it = kind ? _rates.find(kind) : _rates.end();
    return it != _rates.end() ? it->second : _data->defaultRates;
}

void EnergySystem::Tick() {
    const float dt = engine::Time::DeltaTime();
    // The map stays walkable while a handler of the stats below unregisters or switches items.
    for (auto& [view, tracked] : _units) {
        // Held for this step: the entry may be removed by a handler while it runs.
        const std::shared_ptr<ItemPresenter> presenter = tracked.presenter;
        const EnergyRates& rates = RatesOf(tracked.kind);
        ContainerModel& stats = presenter->Model->stats;
        const std::shared_ptr<FloatStatsModel> energy = ContainerExtensions::GetEnergy(stats);
        const std::shared_ptr<BoolStatsModel> state = ContainerExtensions::GetState(stats);
        if (state->value) {
            energy->Decrement(rates.usingRate * dt);
            if (energy->IsMin()) state->Set(false);
        }
        // Tested apart from the state, so a switched-on item can drain and charge in one tick: at
        // rates 2 and 50, a 0.1 s tick takes 0.2 and gives 5. An item emptied above stays switched
        // off even if it charges here.
        if (ContainerExtensions::HasChargeEnergy(stats) && ContainerExtensions::GetChargeEnergy(stats)->value)
            energy->Increment(rates.chargingRate * dt);
    }
}

}  // namespace game
