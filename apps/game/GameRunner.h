#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "RunnerOptions.h"
#include "engine/core/Subscription.h"

namespace engine {
class Application;
namespace input {
class InputScriptPlayer;
}
}  // namespace engine

namespace app {

// Starts the application like the device does (root scope, then the bootstrap scene), runs
// frames and prints what the player would see change (the loading bar, the active scene) and
// the sounds that play where the player hears them (2D sounds, and sounds in the world within 30 m
// of the main camera). Start-up lasts until the bootstrap scene has handed over to the next one
// (the menu): a scene load failing meanwhile ends the run, as the game cannot go on without it.
class GameRunner {
public:
    GameRunner(RunnerOptions options, std::ostream& out);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The process exit code: 0 when the run ended as asked, 1 when start-up failed, the
    // reason being the last line printed.
    int Run();

    // Run() in its parts, for tests that step the program frame by frame: Start() (false when
    // start-up failed, the reason printed), Frame() until IsOver(), then Finish() for the code.
    bool Start();
    void Frame();
    bool IsOver() const;
    int Finish();

    engine::Application& GetApplication() { return *_application; }

    // Set from a signal handler; the loop ends after the current frame.
    static void RequestQuit();

private:
    class Reporter;

    RunnerOptions _options;
    std::ostream& _out;
    std::unique_ptr<engine::Application> _application;
    // The input script being played, if any; ends before the application it feeds.
    std::unique_ptr<engine::input::InputScriptPlayer> _script;
    std::unique_ptr<Reporter> _reporter;
    // Declared after the application, so it ends before the asset database it is on.
    engine::Subscription _sceneLoadFailed;
    bool _startingUp = true;
    // The first scene of the build, where start-up begins.
    std::string _bootstrapScene;
    // Why start-up failed; empty while it has not.
    std::string _startUpFailure;
};

}  // namespace app
