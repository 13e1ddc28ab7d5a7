#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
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

    // Refers to the awaited handle, which must be a named object: a temporary handle would
    // be constructed inside the co_await operand (see WaitAwaiter).
    struct Awaiter {
        const RoutineHandle* handle;
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle waiting) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {this}; }
    Awaiter operator co_await() const&& = delete;

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : _task(std::move(task)) {}
    std::weak_ptr<RoutineTask> _task;
};

namespace routines_detail {

// A predicate the runner tests once per frame, by address: it lives in the awaiting
// coroutine's frame for as long as the routine is suspended on it.
struct PredicateRef {
    const void* target = nullptr;
    bool (*call)(const void*) = nullptr;
    explicit operator bool() const { return call != nullptr; }
    bool operator()() const { return call(target); }
};

// Every awaiter is trivially destructible on purpose: g++ 12 destroys a temporary that is
// constructed inside a co_await operand twice, so nothing that owns resources may be one.
struct WaitAwaiter {
    RoutineWait kind;
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) noexcept;
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<WaitAwaiter>);

void SuspendOnPredicate(Routine::Handle waiting, PredicateRef predicate) noexcept;

template <class Holder>
struct PredicateAwaiter {
    Holder holder;
    bool negate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) noexcept {
        SuspendOnPredicate(waiting, PredicateRef{this, &Test});
    }
    void await_resume() const noexcept {}

    static bool Test(const void* self) {
        const auto& awaiter = *static_cast<const PredicateAwaiter*>(self);
        return static_cast<bool>(awaiter.holder.Get()()) != awaiter.negate;
    }
};

template <class F>
struct ByValue {
    F predicate;
    const F& Get() const { return predicate; }
};

template <class F>
struct ByReference {
    const F* predicate;
    const F& Get() const { return *predicate; }
};

// A predicate may be a named object (it lives in the routine's frame while it waits) or a
// temporary that owns nothing (a lambda capturing by reference or `this`). A temporary that
// owns captures must be bound to a named local first; see WaitAwaiter for why.
template <class F>
concept WaitablePredicate =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

template <class F>
auto MakePredicateAwaiter(F&& predicate, bool negate) {
    using Plain = std::remove_cvref_t<F>;
    if constexpr (std::is_lvalue_reference_v<F>) {
        return PredicateAwaiter<ByReference<Plain>>{{&predicate}, negate};
    } else {
        return PredicateAwaiter<ByValue<Plain>>{{std::move(predicate)}, negate};
    }
}

}  // namespace routines_detail

inline routines_detail::WaitAwaiter NextFrame() { return {RoutineWait::NextFrame}; }
inline routines_detail::WaitAwaiter WaitForSeconds(float seconds) { return {RoutineWait::Seconds, seconds}; }
inline routines_detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {RoutineWait::RealSeconds, seconds};
}
inline routines_detail::WaitAwaiter WaitForEndOfFrame() { return {RoutineWait::EndOfFrame}; }

// Tested once per frame in the routine phase. A predicate that throws ends the routine (logged).
template <class F>
requires routines_detail::WaitablePredicate<F>
auto WaitUntil(F&& predicate) {
    return routines_detail::MakePredicateAwaiter(std::forward<F>(predicate), false);
}

template <class F>
requires routines_detail::WaitablePredicate<F>
auto WaitWhile(F&& predicate) {
    return routines_detail::MakePredicateAwaiter(std::forward<F>(predicate), true);
}

}  // namespace engine
