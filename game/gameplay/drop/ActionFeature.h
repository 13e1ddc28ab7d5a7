#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/di/Lifetime.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/player/IPlayerFacade.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/core/units/UnitFlags.h"
#include "game/gameplay/drop/IFlashlightToggle.h"

namespace game {

class ItemModel;
class UnitModel;

// Runs the action of the kind of item in the local player's hands on the Action press.
class ActionFeature final : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<InputMaster, IPlayerFacade, IFlashlightToggle, UnitDatabaseService>;

    ActionFeature(std::shared_ptr<InputMaster> input, std::shared_ptr<IPlayerFacade> player,
                  std::shared_ptr<IFlashlightToggle> flashlightToggle,
                  std::shared_ptr<UnitDatabaseService> unitDatabase);
    ~ActionFeature() override;

    // False for no item.
    bool HasAction(const std::shared_ptr<ItemModel>& item) const;
    // None when the catalogue does not know the model's type id.
    SubcategoryFlag GetSubcategory(const UnitModel& model) const;

    void Dispose() override;

private:
    using Action = std::function<void(const std::shared_ptr<ItemModel>&)>;

    void OnAction(const InputMaster::CallbackContext& context);
    void FlashlightToggleAction(const std::shared_ptr<ItemModel>& item);

    std::shared_ptr<InputMaster> _input;
    std::shared_ptr<IPlayerFacade> _player;
    std::shared_ptr<IFlashlightToggle> _flashlightToggle;
    std::shared_ptr<UnitDatabaseService> _unitDatabase;
    std::unordered_map<SubcategoryFlag, Action> _actions;
    engine::Subscription _actionSubscription;
};

}  // namespace game
