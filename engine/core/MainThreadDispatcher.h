#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Continuations of asynchronous work (service replies, worker-thread completions) are
// posted here from any thread and run on the main thread in the frame's continuation
// phase, right after the routines.
class MainThreadDispatcher {
public:
    void Post(std::function<void()> action);
    // Runs what was queued before the call; work posted while running waits for the next frame.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queue;
    // The buffer the last batch ran from, emptied but keeping its capacity: it becomes the
    // queue at the next drain, so a steady stream of continuations allocates nothing.
    std::vector<std::function<void()>> _spare;
};

}  // namespace engine
