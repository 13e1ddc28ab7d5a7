#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"

namespace game {

// The loading screen: one progress bar from 0 to 1.
class SceneLoaderView : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> progressSlider;

    ENGINE_FIELDS(SceneLoaderView, progressSlider)
};

}  // namespace game
