#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct RoutineTask;
class RoutineRunner;

// What a suspended routine waits for; the runner resumes it when that is over.
enum class RoutineWait : uint8_t {
    None,
    NextFrame,     // the next frame's routine phase
    Seconds,       // scaled game seconds (frozen while the time scale is 0)
    RealSeconds,   // unscaled seconds
    EndOfFrame,    // this frame's end-of-frame phase
    Until,         // a predicate, tested once per frame in the routine phase
    OtherRoutine,  // another running routine ends
};

// A resumable routine: work spread over frames, written as a C++20 coroutine that
// co_awaits NextFrame(), WaitForSeconds(s), WaitForSecondsRealtime(s),
// WaitForEndOfFrame(), WaitUntil(predicate), another Routine (run nested, its first step
// right away) or the RoutineHandle of a running routine. A Routine does nothing until a
// host starts it; its first step then runs inside the start call.
class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it nested: it starts at once and the caller goes on when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    NestedAwaiter operator co_await() & noexcept { return {_handle}; }
    NestedAwaiter operator co_await() && noexcept { return {_handle}; }

private:
    friend class RoutineRunner;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle Release() { return std::exchange(_handle, {}); }
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Refers to a started routine. Empty when the routine could not start; stopping an empty or
// finished handle does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsValid() const { return !_task.expired(); }
    explicit operator bool() const { return IsValid(); }
    bool IsRunning() const;

    struct Awaiter {
        std::weak_ptr<RoutineTask> task;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle waiting) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {_task}; }

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : _task(std::move(task)) {}
    std::weak_ptr<RoutineTask> _task;
};

namespace routines_detail {
struct WaitAwaiter {
    explicit WaitAwaiter(RoutineWait k, float s = 0.0f, std::function<bool()> p = {})
        : kind(k), seconds(s), predicate(std::move(p)) {}
    RoutineWait kind;
    float seconds = 0.0f;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace routines_detail

inline routines_detail::WaitAwaiter NextFrame() {
    return routines_detail::WaitAwaiter(RoutineWait::NextFrame);
}
inline routines_detail::WaitAwaiter WaitForSeconds(float seconds) {
    return routines_detail::WaitAwaiter(RoutineWait::Seconds, seconds);
}
inline routines_detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return routines_detail::WaitAwaiter(RoutineWait::RealSeconds, seconds);
}
inline routines_detail::WaitAwaiter WaitForEndOfFrame() {
    return routines_detail::WaitAwaiter(RoutineWait::EndOfFrame);
}
inline routines_detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return routines_detail::WaitAwaiter(RoutineWait::Until, 0.0f, std::move(predicate));
}
inline routines_detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return routines_detail::WaitAwaiter(RoutineWait::Until, 0.0f,
                                        [p = std::move(predicate)] { return !p(); });
}

}  // namespace engine
