#pragma once

#include <map>
#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/di/Lifetime.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/units/UnitFlags.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/interaction/IDoorToggle.h"
#include "game/gameplay/interaction/IExecutor.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/station/IStationFeature.h"
#include "game/gameplay/terminal/TerminalFeature.h"

namespace game {

// What the Interact press does: on its first press, the unit the interaction ray held at the
// end of the previous frame goes to the executor of its category (items are picked up,
// interactables run their action). A press with nothing to act on does nothing.
class InteractionFeature final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<InputMaster, KPlayerInteractionRaycast, IPlayerFacade, UnitService,
                                      IMarketFeature, IStationFeature, TerminalFeature, IDoorToggle>;

    InteractionFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<KPlayerInteractionRaycast> raycast,
                       std::shared_ptr<IPlayerFacade> player, std::shared_ptr<UnitService> units,
                       std::shared_ptr<IMarketFeature> market, std::shared_ptr<IStationFeature> station,
                       std::shared_ptr<TerminalFeature> terminal, std::shared_ptr<IDoorToggle> doorToggle);
    ~InteractionFeature() override;

    // The receiver is set and its object not destroyed.
    bool CanInteract(const UnitView* receiver) const;
    void Dispose() override;

private:
    void OnInteract(const InputMaster::CallbackContext& context);

    std::shared_ptr<InputMaster> _input;
    std::shared_ptr<KPlayerInteractionRaycast> _raycast;
    std::map<CategoryFlag, std::unique_ptr<IExecutor>> _interactions;
    bool _subscribed = false;
};

}  // namespace game
