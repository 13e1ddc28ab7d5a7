#pragma once

#include <memory>

namespace game {

class InventoryController;
class UnitView;

// Hears of the players' inventory controllers as they appear and go, after a replay of those
// that exist.
class IInventoryServiceListener {
public:
    virtual ~IInventoryServiceListener() = default;
    virtual void OnInventoryControllerRegistered(UnitView& view,
                                                 const std::shared_ptr<InventoryController>& inventory) = 0;
    virtual void OnInventoryControllerUnregistered(UnitView& view,
                                                   const std::shared_ptr<InventoryController>& inventory) = 0;
};

}  // namespace game
