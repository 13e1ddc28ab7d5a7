#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/services/CoroutineView.h"

namespace game {

// Runs routines for plain objects on the persistent CoroutineView, so that a routine
// survives the scene that started it. Owners disposed with their scene stop their own.
class CoroutinesService {
public:
    using Inject = engine::di::Inject<CoroutineView>;

    explicit CoroutinesService(std::shared_ptr<CoroutineView> view);

    // An empty handle, and the routine never runs, once the view is gone (shutting down).
    engine::RoutineHandle StartCoroutine(engine::Routine routine);
    void StopCoroutine(const engine::RoutineHandle& handle);

private:
    const engine::Ref<CoroutineView> _view;
};

}  // namespace game
