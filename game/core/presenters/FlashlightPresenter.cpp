/*
 * Mirrors a boolean state stat onto a light component. Initialize finds the light, subscribes to
 * the stat and then applies its value; later changes take the same handler, which switches the
 * light before telling the listeners.
 */
#include "game/core/presenters/FlashlightPresenter.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

void FlashlightPresenter::Initialize(UnitView& view, std::shared_ptr<ItemModel> model) {
    ItemPresenter::Initialize(view, std::move(model));
    _light = view.GetComponentInChildren<engine::render::Light>();
    if (!_light)
        throw engine::NullReferenceException("[FlashlightPresenter] The flashlight '" + view.GetName() +
                                             "' has no active light");
    _state = ContainerExtensions::GetState(Model->stats);
    _stateSubscription = _state->OnChangedEvent.Connect(this, &FlashlightPresenter::OnStateChanged);
    // Calling the handler directly also raises OnEnabled or OnDisabled, so a listener connected
    // before Initialize hears the starting state.
    OnStateChanged(*_state);
}

void FlashlightPresenter::Dispose() { _stateSubscription.Reset(); }

void FlashlightPresenter::OnStateChanged(IStats<bool>& state) {
    const bool on = state.GetValue();
    // A destroyed light is skipped, but the event below is still raised.
    if (engine::render::Light* light = _light.Get()) light->SetEnabled(on);
    if (on)
        OnEnabled.Raise(*this);
    else
        OnDisabled.Raise(*this);
}

}  // namespace game
