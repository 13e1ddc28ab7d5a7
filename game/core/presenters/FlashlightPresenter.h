#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/render/Light.h"
#include "engine/scene/Ref.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/stats/BoolStatsModel.h"

namespace game {

// Keeps the flashlight's light equal to its "state" stat, whoever changes it.
class FlashlightPresenter : public ItemPresenter {
public:
    engine::Event<FlashlightPresenter&> OnEnabled;
    engine::Event<FlashlightPresenter&> OnDisabled;

    // Applies the current state at once (a new flashlight's light matches its stat). Throws
    // engine::NullReferenceException when the unit's object has no active light.
    void Initialize(UnitView& view, std::shared_ptr<ItemModel> model) override;
    void Dispose() override;

    engine::render::Light* GetLight() const { return _light.Get(); }

private:
    void OnStateChanged(IStats<bool>& state);

    std::shared_ptr<BoolStatsModel> _state;
    engine::Ref<engine::render::Light> _light;
    engine::Subscription _stateSubscription;
};

}  // namespace game
