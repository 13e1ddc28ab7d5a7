#pragma once

#include <iosfwd>
#include <string>

#include "RunnerOptions.h"

namespace app {

// Starts the application like the device does (root scope, then the bootstrap scene), runs
// frames and prints what the player would see change (the loading bar, the active scene) and
// the sounds that play.
class GameRunner {
public:
    GameRunner(RunnerOptions options, std::ostream& out);
    // The process exit code: 0 when the run ended as asked, 1 when start-up failed.
    int Run();

    // Set from a signal handler; the loop ends after the current frame.
    static void RequestQuit();

private:
    RunnerOptions _options;
    std::ostream& _out;
};

}  // namespace app
