#include "engine/core/MainThreadDispatcher.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    // A local batch: an action may post more (they wait for the next frame) or even drain
    // again, and one that throws neither stops the others nor makes them run twice.
    std::vector<std::function<void()>> running;
    {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) return;
        running.swap(_queue);
        _queue.swap(_spare);
    }
    for (auto& action : running) {
        try {
            action();
        } catch (...) {
            LogCurrentException("[core] A queued continuation");
        }
    }
    // Outside the lock: an action's destructor may post.
    running.clear();
    std::lock_guard lock(_mutex);
    if (running.capacity() > _spare.capacity()) _spare.swap(running);
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

}  // namespace engine
