#pragma once

#include "engine/input/InputAction.h"
#include "engine/input/Touch.h"
#include "engine/math/Types.h"

namespace game {

// Touch look: a drag that begins on the right half of the screen, not over UI, turns the view
// by its movement each frame. It runs while the "Look" action is enabled.
class InputLook {
public:
    // Switches touch tracking on and takes the dividing line, half the screen width, once.
    explicit InputLook(engine::input::InputAction& lookState);

    // This frame's movement of the tracked touch in screen pixels; (0, 0) in the frame a touch
    // is found, in the frame it lifts, and while "Look" is disabled. Not cached: call once a frame.
    engine::Vector2 GetLookDelta();

private:
    void StartSearch();
    // Clears the tracking when the tracked touch is no longer running.
    bool IsFinished();

    engine::input::InputAction* _lookState;
    bool _started = false;
    engine::input::Touch _touch;
    float _width = 0.0f;
};

}  // namespace game
