#pragma once

#include <memory>

namespace game {

class ItemModel;

// Switches a flashlight on or off: locally, or by asking the host.
class IFlashlightToggle {
public:
    virtual ~IFlashlightToggle() = default;
    virtual void ToggleFlashlight(const std::shared_ptr<ItemModel>& item) = 0;
};

}  // namespace game
