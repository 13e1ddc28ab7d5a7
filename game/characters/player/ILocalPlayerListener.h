#pragma once

#include <memory>

namespace game {

class InventoryController;
class PlayerPresenter;

// Hears of the local player's own presenter and inventory as its unit registers and
// unregisters them; the player control replays what it holds when a listener is added.
class ILocalPlayerListener {
public:
    virtual ~ILocalPlayerListener() = default;
    virtual void OnLocalPlayerInventoryRegistered(const std::shared_ptr<InventoryController>& inventory) = 0;
    virtual void OnLocalPlayerInventoryUnregistered(
        const std::shared_ptr<InventoryController>& inventory) = 0;
    virtual void OnLocalPlayerPresenterRegistered(const std::shared_ptr<PlayerPresenter>& presenter) = 0;
    virtual void OnLocalPlayerPresenterUnregistered(const std::shared_ptr<PlayerPresenter>& presenter) = 0;
};

}  // namespace game
