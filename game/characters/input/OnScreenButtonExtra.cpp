/*
 * Keeps the button's game object active only while its action resolves and is enabled. Awake sets
 * the first state and subscribes to action changes; later changes read the action again and switch
 * the object when the answer differs from _enabled.
 */
#include "game/characters/input/OnScreenButtonExtra.h"

#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"

namespace game {

using engine::input::InputActionChange;

void OnScreenButtonExtra::Awake() {
    _enabled = IsActionEnabled();
    GetGameObject().SetActive(_enabled);
    _actionChange = engine::input::InputSystem::Of(GetApplication())
                        .OnActionChange.Connect(this, &OnScreenButtonExtra::OnActionChange);
}

// The subscription lasts until destruction, not deactivation: a hidden button must still hear the
// change that shows it again.
void OnScreenButtonExtra::OnDestroy() { _actionChange.Reset(); }

void OnScreenButtonExtra::OnActionChange(InputActionChange change, engine::input::InputAction*,
                                         engine::input::InputActionMap*) {
    // These three report the use of an action, not its enabling, so the lookup is skipped.
    if (change == InputActionChange::ActionStarted || change == InputActionChange::ActionPerformed ||
        change == InputActionChange::ActionCanceled)
        return;
    // The changed action and map are ignored; reading the button's own action also covers a switch
    // of its whole map.
    const bool enabled = IsActionEnabled();
    if (enabled == _enabled) return;
    _enabled = enabled;
    GetGameObject().SetActive(_enabled);
}

bool OnScreenButtonExtra::IsActionEnabled() const {
    const engine::input::InputAction* resolved = action.Resolve(GetApplication());
    return resolved && resolved->IsEnabled();
}

}  // namespace game
