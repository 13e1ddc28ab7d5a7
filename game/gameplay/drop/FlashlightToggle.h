#pragma once

#include "engine/di/Lifetime.h"
#include "game/gameplay/drop/IFlashlightToggle.h"

namespace game {

// Flips the item's "state" stat; the flashlight's presenter turns its light from it.
class FlashlightToggle final : public IFlashlightToggle {
public:
    using Inject = engine::di::Inject<>;

    void ToggleFlashlight(const std::shared_ptr<ItemModel>& item) override;
};

}  // namespace game
