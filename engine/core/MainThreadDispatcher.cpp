#include "engine/core/MainThreadDispatcher.h"

namespace engine {

void MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(action));
}

void MainThreadDispatcher::Drain() {
    {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) return;
        _running.swap(_queue);
    }
    for (auto& action : _running) action();
    _running.clear();
}

size_t MainThreadDispatcher::Pending() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

}  // namespace engine
