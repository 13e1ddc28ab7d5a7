#include "game/core/presenters/DoorPresenter.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

void DoorPresenter::Initialize(UnitView& view, std::shared_ptr<InteractableModel> model) {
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
    UnitView* view = GetView();
    if (!view || !_doorTransform) return;
    view->StopCoroutine(_swing);
    _swing = view->StartCoroutine(SwingRoutine(_doorTransform, angles));
}

engine::Routine DoorPresenter::SwingRoutine(engine::Ref<engine::Transform> door, engine::Vector3 angles) {
    engine::Transform* part = door.Get();
    if (!part) co_return;
    const engine::Quaternion from = part->GetLocalRotation();
    const engine::Quaternion to = engine::quat::Euler(angles);
    float elapsed = 0.0f;
    while (elapsed < RotationDuration) {
        co_await engine::NextFrame();
        part = door.Get();
        if (!part) co_return;
        // Scaled time: the swing stands still while the game is paused.
        elapsed += engine::Time::DeltaTime();
        const float t = std::min(elapsed / RotationDuration, 1.0f);
        const float remaining = 1.0f - t;
        const float eased = 1.0f - remaining * remaining * remaining * remaining * remaining;
        part->SetLocalRotation(t >= 1.0f ? to : engine::quat::Slerp(from, to, eased));
    }
}

}  // namespace game
