/*
 * Forwards routines to the view, which is looked up on each call because it can go before this
 * service does. Stopping a routine then does nothing.
 */
#include "game/core/services/CoroutinesService.h"

namespace game {

CoroutinesService::CoroutinesService(std::shared_ptr<CoroutineView> view) : _view(view.get()) {}

engine::RoutineHandle CoroutinesService::StartCoroutine(engine::Routine routine) {
    CoroutineView* view = _view.Get();
    if (!view) return {};
    return view->StartRoutine(std::move(routine));
}

void CoroutinesService::StopCoroutine(const engine::RoutineHandle& handle) {
    if (CoroutineView* view = _view.Get()) view->StopRoutine(handle);
}

}  // namespace game
