#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

struct RoutineTask {
    Application* app = nullptr;
    Ref<Component> host;
    bool hasHost = false;
    Routine::Handle root;
    std::coroutine_handle<> current;
    RoutineWait wait = RoutineWait::None;
    int64_t waitFrame = 0;
    double until = 0.0;
    routines_detail::PredicateRef predicate;
    std::weak_ptr<RoutineTask> awaited;
    bool finished = false;
    bool stopRequested = false;
    bool running = false;
};

// Runs the routines of one application: resumes them in the frame's routine phase (next
// frame, seconds, real seconds, conditions, other routines) and end-of-frame phase, and
// ends those whose host component is gone.
class RoutineRunner {
public:
    explicit RoutineRunner(Application& app);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    static RoutineRunner& Current();
    // The runner of the application the component lives in.
    static RoutineRunner& Of(const Component& component);

    // Starts a routine owned by `host` (it ends when the host is destroyed) and runs its
    // first step now. An empty handle when the host is gone or inactive.
    RoutineHandle Start(Component& host, Routine routine);
    // Starts a routine tied to no component.
    RoutineHandle StartDetached(Routine routine);
    // Stops without running the rest; safe from inside the routine itself.
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& host);
    size_t RunningCount() const;

private:
    RoutineHandle Launch(std::shared_ptr<RoutineTask> task, Routine routine);
    void Resume(RoutineTask& task);
    void Finish(RoutineTask& task);
    bool IsDue(const RoutineTask& task, bool endOfFrame) const;
    void RunPhase(bool endOfFrame);
    void Compact();
    void EndAll();

    Application& _app;
    std::vector<std::shared_ptr<RoutineTask>> _tasks;
    bool _tearingDown = false;
};

}  // namespace engine
