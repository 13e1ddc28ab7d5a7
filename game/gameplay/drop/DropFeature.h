#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "engine/math/Types.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/units/UnitService.h"
#include "game/gameplay/drop/DropFeatureData.h"
#include "game/gameplay/flow/IDespawnService.h"

namespace game {

class ItemModel;
class PlayerPresenter;
class UnitView;

// Sets every item that leaves the local player's inventory down on the ground near the player,
// with a short animation; an item with no ground below is destroyed. The Drop press only
// removes the item in the hands: the placement follows its removal, so the loss of everything
// at death is placed the same way.
class DropFeature final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<InputMaster, IPlayerFacade, UnitService, DropFeatureData,
                                      PlacementService, IDespawnService, CoroutinesService>;

    // Seconds the drop animation lasts.
    static constexpr float DropDuration = 0.2f;

    DropFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<IPlayerFacade> player,
                std::shared_ptr<UnitService> units, std::shared_ptr<DropFeatureData> data,
                std::shared_ptr<PlacementService> placement, std::shared_ptr<IDespawnService> despawn,
                std::shared_ptr<CoroutinesService> coroutines);
    ~DropFeature() override;

    // The item's view and its final pose, two frames after its drop began.
    engine::Event<UnitView&, const engine::Vector3&, const engine::Quaternion&> OnItemDropEvent;

    void DropItem(const std::shared_ptr<PlayerPresenter>& playerPresenter,
                  const std::shared_ptr<ItemModel>& item);
    engine::Vector3 GetStartPositionNearToPlayer(const std::shared_ptr<PlayerPresenter>& playerPresenter,
                                                 const engine::Vector3& position) const;
    // Ends, without its event, once the item or this feature is gone.
    engine::Routine AnimateItemDrop(engine::Ref<UnitView> view, engine::Vector3 startPosition,
                                    engine::Quaternion startRotation, engine::Vector3 finalPosition,
                                    engine::Quaternion finalRotation);

    void Dispose() override;

private:
    void OnDrop(const InputMaster::CallbackContext& context);
    void OnItemRemoved(const std::shared_ptr<ItemModel>& item);

    std::shared_ptr<InputMaster> _input;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<ItemRegister> _items;
    std::shared_ptr<DropFeatureData> _data;
    std::shared_ptr<PlacementService> _placement;
    std::shared_ptr<IDespawnService> _despawn;
    std::shared_ptr<CoroutinesService> _coroutines;
    engine::Subscription _dropSubscription;
    engine::Subscription _removedSubscription;
    // Running drops hold it weakly: once it is gone they stop before touching this feature.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::vector<engine::RoutineHandle> _drops;
};

}  // namespace game
