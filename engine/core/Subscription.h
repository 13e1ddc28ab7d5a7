#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// Owns one handler of an Event and removes it when destroyed, so that an object that
// subscribes keeps its subscriptions as members and cannot forget to end them. Movable, not
// copyable. It holds the event weakly: destroying it after the event is gone does nothing.
// Release() lets the handler stay for the event's life (the rare handler that must).
class [[nodiscard]] Subscription {
public:
    using RemoveFn = void (*)(void* list, uint64_t handlerId);

    Subscription() = default;
    Subscription(std::weak_ptr<void> list, RemoveFn remove, uint64_t handlerId)
        : _list(std::move(list)), _remove(remove), _handlerId(handlerId) {}

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _list = std::move(other._list);
            _remove = std::exchange(other._remove, nullptr);
            _handlerId = std::exchange(other._handlerId, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Removes the handler now (if the event still exists); afterwards this is empty.
    void Reset() {
        if (_remove != nullptr) {
            if (auto list = _list.lock()) _remove(list.get(), _handlerId);
        }
        _list.reset();
        _remove = nullptr;
        _handlerId = 0;
    }

    // Leaves the handler subscribed for good; afterwards this is empty.
    void Release() {
        _list.reset();
        _remove = nullptr;
        _handlerId = 0;
    }

    // Whether this still owns a handler of a live event.
    bool IsActive() const { return _remove != nullptr && !_list.expired(); }
    explicit operator bool() const { return IsActive(); }

private:
    std::weak_ptr<void> _list;
    RemoveFn _remove = nullptr;
    uint64_t _handlerId = 0;
};

}  // namespace engine
