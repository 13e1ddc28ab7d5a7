/*
 * Declares the controller behind a body's own light. It listens to the inventory service from
 * construction to Dispose, holds the inventory bound for its unit and tracks at most one stowed
 * flashlight. Its two subscriptions, to the current item and to the tracked switch, feed the same
 * recomputation.
 */
#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/render/Light.h"
#include "engine/scene/Ref.h"
#include "game/characters/inventory/IInventoryServiceListener.h"
#include "game/core/stats/BoolStatsModel.h"
#include "game/core/units/UnitModel.h"

namespace game {

class CharacterFlashlightView;
class DatabaseService;
class InventoryController;
class InventoryService;

// Lights a light on the body while a switched-on flashlight is carried but not held: the
// stowed flashlight itself is hidden, and a held one shows its own light.
class CharacterFlashlight : public engine::IDisposable, public IInventoryServiceListener {
public:
    CharacterFlashlight(CharacterFlashlightView& view, std::shared_ptr<InventoryService> inventoryService,
                        std::shared_ptr<DatabaseService> databaseService);
    ~CharacterFlashlight() override;
    // The service and the event subscriptions refer to this very object, so it cannot be copied.
    CharacterFlashlight(const CharacterFlashlight&) = delete;
    CharacterFlashlight& operator=(const CharacterFlashlight&) = delete;

    // Turns the light off and stops listening; further calls do nothing.
    void Dispose() override;

    void OnInventoryControllerRegistered(UnitView& view,
                                         const std::shared_ptr<InventoryController>& inventory) override;
    void OnInventoryControllerUnregistered(UnitView& view,
                                           const std::shared_ptr<InventoryController>& inventory) override;

    void UpdateCurrentState();
    bool IsItemFlashlight(const ItemModel& item) const;

protected:
    // Does not release an earlier binding, so Unbind goes first. A null controller is ignored.
    void Bind(const std::shared_ptr<InventoryController>& inventory);
    void Unbind();
    void OnCurrentItemChanged(const std::shared_ptr<ItemModel>&) { UpdateCurrentState(); }
    void OnStateChanged(IStats<bool>&) { UpdateCurrentState(); }
    void SetLight(bool on);

    // Used only for comparing addresses, to pick out this body's notifications; when null, none of
    // them match.
    const UnitView* _unitView;
    std::shared_ptr<InventoryService> _inventoryService;
    std::shared_ptr<DatabaseService> _databaseService;
    engine::Ref<engine::render::Light> _light;
    std::shared_ptr<InventoryController> _inventory;
    // The switch of the stowed flashlight that lights the body, null when there is none.
    std::shared_ptr<BoolStatsModel> _flashlightState;
    // Follows the bound inventory and is reset with it.
    engine::Subscription _currentItemSubscription;
    // Replaced on each recomputation, as another flashlight may have become the tracked one.
    engine::Subscription _stateSubscription;
    bool _disposed = false;
};

}  // namespace game
