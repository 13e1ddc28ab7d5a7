#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/gameplay/vitals/VitalsData.h"

namespace game {

// The local player's tank: used outside oxygenated zones, refilled at a charger (both may
// apply in one frame), and an empty tank in use costs health. A dead player breathes nothing.
class OxygenSystem final : public engine::di::ITickable, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<IPlayerFacade, OxygenSystemData>;

    OxygenSystem(std::shared_ptr<IPlayerFacade> player, std::shared_ptr<OxygenSystemData> data);

    void Tick() override;
    void Dispose() override;

private:
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<OxygenSystemData> _data;
    bool _initialized = false;
    std::shared_ptr<PlayerPresenter> _presenter;
    std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
