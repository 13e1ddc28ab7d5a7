/*
 * Keeps the stats and inventory of the current local player between frames, so that the tick works
 * on held pointers instead of asking the facade each time.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/stats/BoolStatsModel.h"
#include "game/core/stats/FloatStatsModel.h"
#include "game/gameplay/vitals/VitalsData.h"

namespace game {

class InventoryController;

// Drains the local player's stamina while sprinting (more with a heavier load) and brings it
// back otherwise. Death stops neither.
class StaminaSystem final : public engine::di::ITickable, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IPlayerFacade, StaminaSystemData>;

    StaminaSystem(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<StaminaSystemData> data);

    void Tick() override;
    void Dispose() override;

private:
    void OnPlayerPresenterInitialized(const std::shared_ptr<PlayerPresenter>& presenter);
    void OnPlayerPresenterDisposed();

    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<StaminaSystemData> _data;
    // Raised only together with both stat pointers below, and lowered when they are dropped.
    bool _initialized = false;
    // Null while there is no inventory, which means no extra stamina cost.
    std::shared_ptr<InventoryController> _inventory;
    std::shared_ptr<FloatStatsModel> _stamina;
    std::shared_ptr<BoolStatsModel> _useStamina;
    // The handlers point back to this object; clearing the list disconnects them.
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
