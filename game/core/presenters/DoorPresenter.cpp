/*
 * Drives a door's swing from its boolean state stat. Initialize finds the swinging part,
 * subscribes to the stat and works out the closed and open angles; from then on a state change
 * runs through OnStateChanged and Toggle to Swing. ToggleState and SetStateValue only change the
 * stat, so they reach the door by that same path.
 */
#include "game/core/presenters/DoorPresenter.h"

#include "engine/core/Exceptions.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

void DoorPresenter::Initialize(UnitView& view, std::shared_ptr<InteractableModel> model) {
    // Must come first: it sets Model, which the state lookup below reads.
    InteractablePresenter::Initialize(view, std::move(model));
    _doorView = view.GetComponentInChildren<DoorView>();
    if (!_doorView)
        throw engine::NullReferenceException("[DoorPresenter] The door '" + view.GetName() +
                                             "' has no DoorView");
    _doorTransform = &_doorView->GetTransform();
    _state = ContainerExtensions::GetState(Model->stats);
    _stateSubscription = _state->OnChangedEvent.Connect(this, &DoorPresenter::OnStateChanged);
    _initialRotation = engine::quat::EulerAngles(_doorTransform->GetLocalRotation());
    _changedRotation = _initialRotation;
    // Only the yaw differs: a part resting at y = 30 opens to 120, or to -60 when reversed.
    _changedRotation.y += _doorView->Reverse() ? -DoorRotationDelta : DoorRotationDelta;
}

void DoorPresenter::Dispose() { _stateSubscription.Reset(); }

void DoorPresenter::OnStateChanged(IStats<bool>& state) { Toggle(state.GetValue()); }

void DoorPresenter::Toggle(bool opened) {
    Swing(opened ? _changedRotation : _initialRotation);
    if (opened)
        OnOpened.Raise(*this);
    else
        OnClosed.Raise(*this);
}

void DoorPresenter::Swing(const engine::Vector3& angles) {
    engine::Transform* part = _doorTransform.Get();
    if (!part) return;
    // Stops the earlier tween first, so that two don't write the same rotation when the door is
    // toggled mid-swing.
    _swing.Kill();
    // Scaled time, so the swing stands still while the game is paused; the short way round.
    _swing = engine::tween::LocalRotationTo(*part, angles, RotationDuration)
                 .SetEase(engine::tween::Ease::OutQuint);
}

}  // namespace game
