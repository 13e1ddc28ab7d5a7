#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "game/core/stats/ContainerModel.h"
#include "game/core/units/IUnitListeners.h"
#include "game/core/utils/OrderedMap.h"
#include "game/gameplay/energy/IEnergyService.h"
#include "game/gameplay/vitals/VitalsData.h"

namespace game {

class ItemPresenter;
class ItemRegister;
class UnitData;
class UnitService;
class UnitView;

// Runs down every switched-on item with an energy stat (switching it off when empty), charges
// those at a charger, and keeps each item's energy maximum at the crew's capacity.
class EnergySystem final : public engine::di::ITickable,
                           public engine::IDisposable,
                           public IUnitListener<ItemPresenter> {
public:
    using Inject = engine::di::Inject<UnitService, EnergySystemData, IEnergyService>;

    EnergySystem(std::shared_ptr<UnitService> unitService, std::shared_ptr<EnergySystemData> data,
                 std::shared_ptr<IEnergyService> energyService);

    void Tick() override;
    void Dispose() override;

    void OnUnitRegistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) override;
    void OnUnitUnregistered(UnitView& view, const std::shared_ptr<ItemPresenter>& presenter) override;

    size_t TrackedCount() const { return _units.Size(); }

private:
    struct Tracked {
        // Keeps the item's stats alive while tracked, so a tick never reads a freed container.
        std::shared_ptr<ItemPresenter> presenter;
        const UnitData* kind = nullptr;
    };

    void OnMaximumEnergyChanged(FloatStatsModel& energy);
    const EnergyRates& RatesOf(const UnitData* kind) const;

    std::shared_ptr<EnergySystemData> _data;
    std::shared_ptr<IEnergyService> _energyService;
    std::shared_ptr<ItemRegister> _register;
    std::unordered_map<const UnitData*, EnergyRates> _rates;
    OrderedMap<const UnitView*, Tracked> _units;
    engine::Subscription _maximumChanged;
    bool _listening = false;
};

}  // namespace game
