#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// One upgrade the death screen says will be lost: its level and the maximum before and after.
class RegressionItemView : public engine::Component {
public:
    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::Text> previousValue;
    engine::Ref<engine::ui::Text> currentValue;

    engine::ui::Text* Level() const { return level.Get(); }
    engine::ui::Text* PreviousValue() const { return previousValue.Get(); }
    engine::ui::Text* CurrentValue() const { return currentValue.Get(); }

    void Show() { GetGameObject().SetActive(true); }
    void Hide() { GetGameObject().SetActive(false); }

    ENGINE_FIELDS(RegressionItemView, level, previousValue, currentValue)
};

// The losses of a defeat, one item per upgradable stat.
class RegressionView : public engine::Component {
public:
    engine::Ref<RegressionItemView> oxygen;
    engine::Ref<RegressionItemView> stamina;
    engine::Ref<RegressionItemView> energy;

    RegressionItemView* Oxygen() const { return oxygen.Get(); }
    RegressionItemView* Stamina() const { return stamina.Get(); }
    RegressionItemView* Energy() const { return energy.Get(); }

    ENGINE_FIELDS(RegressionView, oxygen, stamina, energy)
};

}  // namespace game
