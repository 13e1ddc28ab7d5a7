#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/utils/DetectionViews.h"

namespace game {

// The market zone on the ship: the trigger that watches the items lying in it and the text
// that shows what they are worth.
class MarketView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> estimatedCost;
    engine::Ref<TriggerDetectionView> trigger;

    ENGINE_FIELDS(MarketView, estimatedCost, trigger)
};

}  // namespace game
