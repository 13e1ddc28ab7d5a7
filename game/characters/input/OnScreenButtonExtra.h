#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Subscription.h"
#include "engine/input/InputActionReference.h"
#include "engine/input/InputRecords.h"
#include "engine/input/OnScreenControls.h"

namespace engine::input {
class InputAction;
class InputActionMap;
}  // namespace engine::input

namespace game {

// An on-screen button that is shown only while its action is enabled: when the player control
// switches the "Player" map off at death, the buttons of its actions disappear, and they come
// back with the map. An action that cannot be found counts as disabled.
class OnScreenButtonExtra : public engine::input::OnScreenButton {
public:
    engine::input::InputActionReference action;

    bool IsShown() const { return _enabled; }

    ENGINE_FIELDS_DERIVED(OnScreenButtonExtra, engine::input::OnScreenButton, action)

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnActionChange(engine::input::InputActionChange change, engine::input::InputAction* changed,
                        engine::input::InputActionMap* map);
    bool IsActionEnabled() const;

    bool _enabled = false;
    engine::Subscription _actionChange;
};

}  // namespace game
