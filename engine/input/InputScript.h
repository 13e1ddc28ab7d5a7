#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Json.h"
#include "engine/input/Controls.h"
#include "engine/math/Types.h"

namespace engine {
class Application;
}

namespace engine::input {

// One thing a player does to a device at a moment of the script.
struct InputScriptStep {
    enum class Kind : uint8_t { Press, Release, Stick, TouchBegan, TouchMoved, TouchEnded, TouchCanceled };

    // Seconds from the start of the script.
    double at = 0.0;
    Kind kind = Kind::Press;
    // The key (press, release) or stick.
    ControlPath control;
    int32_t touchId = 0;
    // The stick's deflection, or the touch's screen position.
    Vector2 value{0.0f, 0.0f};

    // "press <Keyboard>/w", "touch 1 began at (1800, 540)".
    std::string Describe() const;
};

// A timeline of device actions (assets/scripts/), checked as a whole when it is read: steps in
// time order, known keys and sticks, no key pressed twice or released while up, no touch begun
// twice or moved or ended while up. See docs/ASSETS.md for the format.
struct InputScript {
    std::string address;
    std::vector<InputScriptStep> steps;

    // Throws AssetException listing every problem, each line starting with `file`.
    static InputScript FromJson(const Json& document, const std::string& file);
    // Reads "<address>.json" through the application's asset database.
    static InputScript Load(Application& app, const std::string& address);
};

}  // namespace engine::input
