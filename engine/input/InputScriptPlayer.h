#pragma once

#include <cstddef>

#include "engine/core/Subscription.h"
#include "engine/input/InputScript.h"

namespace engine {
class Application;
}

namespace engine::input {

// Plays an input script into an application's devices: at the start of every input read it
// applies, in order, the steps whose time has come (real seconds since Start, which a headless
// run counts in whole frames), so they take effect in that same frame. Each step is logged.
class InputScriptPlayer {
public:
    InputScriptPlayer(Application& app, InputScript script);
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    void Start();
    // Plays nothing more; what is pressed stays pressed.
    void Stop();
    bool IsPlaying() const { return _feed.IsActive(); }
    bool IsFinished() const { return _next == _script.steps.size(); }
    size_t StepsPlayed() const { return _next; }
    const InputScript& GetScript() const { return _script; }

private:
    void Feed();
    void Apply(const InputScriptStep& step);

    Application& _app;
    InputScript _script;
    size_t _next = 0;
    double _startTime = 0.0;
    Subscription _feed;
};

}  // namespace engine::input
