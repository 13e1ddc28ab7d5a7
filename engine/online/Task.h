#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/MainThreadDispatcher.h"

namespace engine::online {

// Carries continuations of asynchronous service work to the main thread of one application.
// Shared by every task of that application; Close() (when the application's online module goes)
// turns later posts into no-ops, so a worker finishing late never touches a dead dispatcher.
class TaskScheduler {
public:
    explicit TaskScheduler(MainThreadDispatcher& dispatcher) : _dispatcher(&dispatcher) {}

    static std::shared_ptr<TaskScheduler> For(Application& app) {
        return std::make_shared<TaskScheduler>(app.Dispatcher());
    }

    // False when the scheduler was closed and the action was dropped.
    bool Post(std::function<void()> action) {
        std::lock_guard lock(_mutex);
        if (!_dispatcher) return false;
        _dispatcher->Post(std::move(action));
        return true;
    }

    void Close() {
        std::lock_guard lock(_mutex);
        _dispatcher = nullptr;
    }

private:
    std::mutex _mutex;
    MainThreadDispatcher* _dispatcher;
};

template <class T>
class Task;

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    std::mutex mutex;
    bool done = false;
    std::optional<TaskValue<T>> value;
    std::exception_ptr error;
    // Run once, on the thread that completes the task (or at once when it is already complete).
    std::vector<std::function<void()>> onDone;
    std::shared_ptr<TaskScheduler> scheduler;

    void Complete(std::optional<TaskValue<T>> result, std::exception_ptr failure) {
        std::vector<std::function<void()>> callbacks;
        {
            std::lock_guard lock(mutex);
            if (done) return;
            value = std::move(result);
            error = std::move(failure);
            done = true;
            callbacks.swap(onDone);
        }
        for (auto& callback : callbacks) callback();
    }

    void WhenDone(std::function<void()> callback) {
        {
            std::lock_guard lock(mutex);
            if (!done) {
                onDone.push_back(std::move(callback));
                return;
            }
        }
        callback();
    }
};

}  // namespace detail

// The result of an asynchronous call: completes once, with a value or an exception. Then()
// continues on the main thread; ContinueWith() continues on the thread that completes it (a
// worker), which is what work meant to stay off the main thread uses. Copies share one state.
template <class T>
class Task {
public:
    using Value = detail::TaskValue<T>;

    Task() = default;

    bool IsValid() const { return _state != nullptr; }

    bool IsCompleted() const {
        if (!_state) return false;
        std::lock_guard lock(_state->mutex);
        return _state->done;
    }

    bool IsFaulted() const {
        if (!_state) return false;
        std::lock_guard lock(_state->mutex);
        return _state->done && _state->error != nullptr;
    }

    std::exception_ptr Exception() const {
        if (!_state) return nullptr;
        std::lock_guard lock(_state->mutex);
        return _state->error;
    }

    // The value, or the failure rethrown. Only for a completed task.
    decltype(auto) Get() const {
        RequireCompleted();
        if (_state->error) std::rethrow_exception(_state->error);
        if constexpr (std::is_void_v<T>)
            return;
        else
            return static_cast<const T&>(*_state->value);
    }

    // Runs `continuation` on the main thread (in the frame's continuation phase) once this
    // completes; a task already complete posts it at once. Dropped when the application's
    // online services have shut down.
    void Then(std::function<void(const Task&)> continuation) const {
        RequireValid();
        // Weak: a callback kept by the state must not keep the state alive (a task that never
        // completes would leak). The state is alive whenever its callbacks run.
        std::weak_ptr<detail::TaskState<T>> weak = _state;
        _state->WhenDone([weak, continuation = std::move(continuation)]() mutable {
            auto state = weak.lock();
            if (!state || !state->scheduler) return;
            Task self(state);
            state->scheduler->Post([self, continuation = std::move(continuation)] { continuation(self); });
        });
    }

    // Runs `f(task)` on the completing thread and gives a task of its result (or of what it threw).
    template <class F>
    auto ContinueWith(F f) const -> Task<std::invoke_result_t<F, const Task&>> {
        using R = std::invoke_result_t<F, const Task&>;
        RequireValid();
        auto next = std::make_shared<detail::TaskState<R>>();
        next->scheduler = _state->scheduler;
        std::weak_ptr<detail::TaskState<T>> weak = _state;
        _state->WhenDone([weak, next, f = std::move(f)]() mutable {
            auto state = weak.lock();
            if (!state) return;
            const Task self(state);
            try {
                if constexpr (std::is_void_v<R>) {
                    f(self);
                    next->Complete(std::monostate{}, nullptr);
                } else {
                    next->Complete(f(self), nullptr);
                }
            } catch (...) {
                next->Complete(std::nullopt, std::current_exception());
            }
        });
        return Task<R>(next);
    }

    const std::shared_ptr<TaskScheduler>& Scheduler() const { return _state->scheduler; }

    static Task FromResult(std::shared_ptr<TaskScheduler> scheduler, Value value = {}) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->scheduler = std::move(scheduler);
        state->Complete(std::move(value), nullptr);
        return Task(state);
    }

    static Task FromException(std::shared_ptr<TaskScheduler> scheduler, std::exception_ptr error) {
        auto state = std::make_shared<detail::TaskState<T>>();
        state->scheduler = std::move(scheduler);
        state->Complete(std::nullopt, std::move(error));
        return Task(state);
    }

    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

private:
    void RequireValid() const {
        if (!_state) throw InvalidOperationException("The task is empty");
    }
    void RequireCompleted() const {
        RequireValid();
        std::lock_guard lock(_state->mutex);
        if (!_state->done) throw InvalidOperationException("The task has not completed yet");
    }

    std::shared_ptr<detail::TaskState<T>> _state;
};

// The producer's side of a Task: the worker (or a test) completes it exactly once; later calls
// do nothing.
template <class T>
class TaskCompletionSource {
public:
    using Value = detail::TaskValue<T>;

    explicit TaskCompletionSource(std::shared_ptr<TaskScheduler> scheduler)
        : _state(std::make_shared<detail::TaskState<T>>()) {
        _state->scheduler = std::move(scheduler);
    }

    Task<T> GetTask() const { return Task<T>(_state); }
    void SetResult(Value value = {}) const { _state->Complete(std::move(value), nullptr); }
    void SetException(std::exception_ptr error) const { _state->Complete(std::nullopt, std::move(error)); }
    template <class E>
    void SetException(E error) const {
        SetException(std::make_exception_ptr(std::move(error)));
    }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace engine::online
