#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/InteractablePresenter.h"
#include "game/core/stats/BoolStatsModel.h"

namespace game {

// Swings a door when its "state" stat changes (true is open), whoever changes it: the
// interaction, or a value written by the network layer. A door whose state is already open at
// registration stays at its initial angles until the state changes.
class DoorPresenter : public InteractablePresenter {
public:
    static constexpr float DoorRotationDelta = 90.0f;
    static constexpr float RotationDuration = 0.4f;

    engine::Event<DoorPresenter&> OnOpened;
    engine::Event<DoorPresenter&> OnClosed;

    // Throws engine::NullReferenceException when neither the unit's object nor an active child
    // carries a DoorView.
    void Initialize(UnitView& view, std::shared_ptr<InteractableModel> model) override;
    void Dispose() override;

    bool GetStateValue() const { return _state->value; }
    void SetStateValue(bool opened) { _state->Change(opened); }
    void ToggleState() { _state->Change(!_state->value); }

    // Starts the swing to the open or the closed angles and tells the listeners at once,
    // without waiting for the swing.
    void Toggle(bool opened);

    // Local Euler angles of the swinging part when closed and when open.
    const engine::Vector3& GetInitialRotation() const { return _initialRotation; }
    const engine::Vector3& GetChangedRotation() const { return _changedRotation; }

private:
    void OnStateChanged(IStats<bool>& state);
    // Turns the swinging part to `angles` over RotationDuration scaled seconds with a strong
    // ease-out, replacing a swing still under way.
    void Swing(const engine::Vector3& angles);

    std::shared_ptr<BoolStatsModel> _state;
    engine::Ref<DoorView> _doorView;
    engine::Ref<engine::Transform> _doorTransform;
    engine::Vector3 _initialRotation{0.0f, 0.0f, 0.0f};
    engine::Vector3 _changedRotation{0.0f, 0.0f, 0.0f};
    engine::Subscription _stateSubscription;
    engine::tween::TweenHandle _swing;
};

}  // namespace game
