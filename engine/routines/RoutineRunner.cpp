/*
 * Schedules coroutines over frames. Launch takes ownership of a routine's frame and runs its first
 * step; each co_await then records in the shared task what it waits for, and RunPhase resumes the
 * tasks that are due, once in the routine phase and once at the end of the frame. A task's current
 * handle is the innermost nested routine, while its root is the frame the runner owns and destroys
 * in Finish. Finished tasks stay in the list until Compact removes them.
 */
#include "engine/routines/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    if (promise.parent) {
        // A nested routine hands control straight back to the routine that awaited it.
        if (promise.task) promise.task->current = promise.parent;
        // Returning the handle resumes the parent directly, inside the same step. The parent's
        // await_resume then rethrows any error the child stored.
        return promise.parent;
    }
    // The root is only marked here. Its frame stays suspended at its final point so that Finish
    // can still read the stored error, and the no-op handle returns control to Resume.
    if (promise.task) promise.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    child.promise().task = task;
    child.promise().parent = parent;
    // The next Resume must enter the innermost routine, not the parent that is waiting for it. The
    // child shares the parent's task, so its own waits are recorded in the same place.
    if (task) task->current = child;
    return child;
}

bool RoutineHandle::IsRunning() const {
    auto task = _task.lock();
    return task && !task->finished && !task->stopRequested;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !handle->IsRunning(); }

void RoutineHandle::Awaiter::await_suspend(Routine::Handle waiting) noexcept {
    if (RoutineTask* self = waiting.promise().task) {
        self->wait = RoutineWait::OtherRoutine;
        self->waitFrame = self->app->GetClock().frameCount;
        // A weak reference is stored, so waiting does not keep the other task alive; IsDue treats
        // an expired one as ended.
        self->awaited = handle->_task;
    }
}

void routines_detail::WaitAwaiter::await_suspend(Routine::Handle waiting) noexcept {
    RoutineTask* task = waiting.promise().task;
    if (!task) return;
    const Clock& clock = task->app->GetClock();
    task->wait = kind;
    task->waitFrame = clock.frameCount;
    // The deadline is absolute: waiting 1.5 seconds from time 2.0 gives 3.5, and the routine
    // resumes in the first later frame whose time is at least that.
    if (kind == RoutineWait::Seconds) task->until = clock.time + seconds;
    if (kind == RoutineWait::RealSeconds) task->until = clock.realtimeSinceStartup + seconds;
}

void routines_detail::SuspendOnPredicate(Routine::Handle waiting, PredicateRef predicate) noexcept {
    RoutineTask* task = waiting.promise().task;
    if (!task) return;
    task->wait = RoutineWait::Until;
    task->waitFrame = task->app->GetClock().frameCount;
    task->predicate = predicate;
}

// A runner first asked for during tear-down (by a destroy callback, after the early shutdown
// hooks ran) refuses routines from the start: nothing may start once shutdown began.
RoutineRunner::RoutineRunner(Application& app) : _app(app), _tearingDown(app.IsQuitting()) {
    _tasks.reserve(64);
    app.AddPhaseHook(FramePhase::Routines, [this] { RunPhase(false); });
    app.AddPhaseHook(FramePhase::EndOfFrameRoutines, [this] { RunPhase(true); });
    app.AddShutdownHook([this] { EndAll(); }, /*early=*/true);
}

void RoutineRunner::EndAll() {
    // Set before any frame is destroyed: a destructor in a frame may try to start a routine, and
    // Launch must refuse it rather than grow the list while this loop walks it.
    _tearingDown = true;
    for (auto& task : _tasks) Finish(*task);
    _tasks.clear();
}

// After the shutdown hook has run, this second pass finds an empty list; without it, it ends
// whatever is left.
RoutineRunner::~RoutineRunner() { EndAll(); }

RoutineRunner& RoutineRunner::Current() { return Application::Require().Module<RoutineRunner>(); }

// Goes through the component's own scene manager instead of the current application, so a host
// reaches the runner of the application it lives in.
RoutineRunner& RoutineRunner::Of(const Component& component) {
    return component.GetGameObject().GetManager().GetApplication().Module<RoutineRunner>();
}

RoutineHandle RoutineRunner::Start(Component& host, Routine routine) {
    // The destroyed test comes first so that the game object is not asked for on a destroyed host.
    // A refused routine is freed unstarted with the parameter.
    if (host.IsDestroyed() || !host.GetGameObject().ActiveInHierarchy()) {
        Log::Error("A routine could not start because its host " + host.GetTypeName() + " on '" +
                   host.GetName() + "' is " + (host.IsDestroyed() ? "destroyed" : "inactive"));
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->host = Ref<Component>(&host);
    // Tells a hosted task whose reference no longer resolves, which must end, from a detached one
    // that has no host to lose.
    task->hasHost = true;
    return Launch(std::move(task), std::move(routine));
}

RoutineHandle RoutineRunner::StartDetached(Routine routine) {
    return Launch(std::make_shared<RoutineTask>(), std::move(routine));
}

RoutineHandle RoutineRunner::Launch(std::shared_ptr<RoutineTask> task, Routine routine) {
    if (!routine.IsValid() || _tearingDown) return {};
    task->app = &_app;
    task->root = routine.Release();
    // Awaiters find their task through the promise, so this must be set before the first step
    // runs.
    task->root.promise().task = task.get();
    task->current = task->root;
    // Listed before the first step, so a StopAll called from within that step also reaches this
    // task. If the step finishes the routine, the returned handle is no longer running.
    _tasks.push_back(task);
    RoutineHandle handle(task);
    Resume(*task);
    return handle;
}

void RoutineRunner::Resume(RoutineTask& task) {
    // The old wait is cleared before resuming, because the next co_await writes the new one during
    // resume(); clearing afterwards would erase it.
    task.wait = RoutineWait::None;
    task.predicate = {};
    task.running = true;
    task.current.resume();
    task.running = false;
    // A stop requested from inside the step takes effect here, once the coroutine is suspended and
    // its frame can be destroyed.
    if (task.finished || task.stopRequested) Finish(task);
}

void RoutineRunner::Finish(RoutineTask& task) {
    if (task.root) {
        // The root is taken out of the task first, so a destructor in the frame that stops this
        // same routine finds nothing left to destroy and the frame is freed once.
        auto root = std::exchange(task.root, {});
        // Only a routine that ran to its end can have an error to log; one stopped midway is
        // destroyed silently. Errors of nested routines arrive here if no awaiting routine caught
        // them.
        if (root.done() && root.promise().error) {
            try {
                std::rethrow_exception(root.promise().error);
            } catch (...) {
                LogCurrentException("[routines] A routine");
            }
        }
        // Destroying the root destroys the nested routines it is awaiting, innermost last.
        root.destroy();
    }
    task.finished = true;
    task.current = {};
    task.predicate = {};
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    auto task = handle._task.lock();
    if (!task || task->finished) return;
    task->stopRequested = true;
    // Destroying a coroutine while it executes is undefined behaviour, so a routine that stops
    // itself is only flagged and Resume finishes it.
    if (!task->running) Finish(*task);
}

void RoutineRunner::StopAll(const Component& host) {
    for (size_t i = 0; i < _tasks.size(); ++i) {
        RoutineTask& task = *_tasks[i];
        if (!task.hasHost || task.finished) continue;
        // Skips tasks of other live hosts. A task whose host reference no longer resolves is ended
        // too, whichever host asks.
        if (task.host.Get() != &host && task.host.Get() != nullptr) continue;
        task.stopRequested = true;
        if (!task.running) Finish(task);
    }
}

size_t RoutineRunner::RunningCount() const {
    size_t n = 0;
    // Finished tasks can linger until the next Compact, so the list's size would count too many.
    for (const auto& task : _tasks) n += task->finished ? 0 : 1;
    return n;
}

bool RoutineRunner::IsDue(const RoutineTask& task, bool endOfFrame) const {
    const Clock& clock = _app.GetClock();
    // No frame check here: a routine that starts waiting earlier in a frame resumes at the end of
    // that same frame.
    if (endOfFrame) return task.wait == RoutineWait::EndOfFrame;
    // Anything that suspended during this frame's routine phase waits for a later frame.
    if (task.waitFrame >= clock.frameCount) return false;
    switch (task.wait) {
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::Seconds:
            // Because of the frame check above, a wait of 0 seconds still lasts until a later
            // frame: one begun in frame 10 is first tested in frame 11.
            return clock.time >= task.until;
        case RoutineWait::RealSeconds:
            return clock.realtimeSinceStartup >= task.until;
        case RoutineWait::Until:
            return !task.predicate || task.predicate();
        case RoutineWait::OtherRoutine: {
            auto other = task.awaited.lock();
            // If the awaited routine comes earlier in the list and ends in this phase, the waiting
            // one resumes in the same phase; otherwise it resumes in the next frame.
            return !other || other->finished;
        }
        case RoutineWait::None:
        case RoutineWait::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineRunner::RunPhase(bool endOfFrame) {
    // Routines started during the phase are already past their first step; they are not
    // resumed again before their wait is due.
    for (size_t i = 0, n = _tasks.size(); i < n; ++i) {
        // The reference points at the task object, not at the list slot, so it stays valid when a
        // resumed routine starts others and the vector reallocates.
        RoutineTask& task = *_tasks[i];
        if (task.finished || task.running) continue;
        if (task.hasHost) {
            // Routines belong to a live, active host: deactivating its object ends them even
            // when the component itself was disabled first (and so got no OnDisable).
            Component* hostComponent = task.host.Get();
            if (!hostComponent || !hostComponent->GetGameObject().ActiveInHierarchy()) {
                Finish(task);
                continue;
            }
        }
        bool due = false;
        // Only the wait test needs a guard, since it may call a predicate that throws; exceptions
        // from a routine's body are caught by its promise.
        try {
            due = IsDue(task, endOfFrame);
        } catch (...) {
            LogCurrentException("[routines] A routine's wait condition");
            Finish(task);
            continue;
        }
        if (!due) continue;
        // Keep the task alive even if the routine stops itself and the list is compacted.
        std::shared_ptr<RoutineTask> keep = _tasks[i];
        Resume(task);
    }
    // Erasing waits until the walk is over, because it would shift the indexes the loop relies on.
    Compact();
}

void RoutineRunner::Compact() {
    // The remaining tasks keep their order, so routines due in the same phase resume in the order
    // they were started.
    _tasks.erase(std::remove_if(_tasks.begin(), _tasks.end(), [](const auto& t) { return t->finished; }),
                 _tasks.end());
}

}  // namespace engine
