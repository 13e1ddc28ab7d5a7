/*
 * Gives the wallet presenter its text to write to; the caller checks for null, as the reference
 * may resolve to nothing.
 */
#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// The money on the HUD.
class UIWalletView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> amount;

    engine::ui::Text* Amount() const { return amount.Get(); }

    ENGINE_FIELDS(UIWalletView, amount)
};

}  // namespace game
