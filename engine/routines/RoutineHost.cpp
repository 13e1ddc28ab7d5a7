/*
 * Forwards each call to the runner of the application that owns the component, and ties routines
 * to the host's life: destruction ends them, as does disabling while the object is inactive.
 */
#include "engine/routines/RoutineHost.h"

#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"

namespace engine {

RoutineHandle RoutineHost::StartRoutine(Routine routine) {
    return RoutineRunner::Of(*this).Start(*this, std::move(routine));
}

void RoutineHost::StopRoutine(const RoutineHandle& handle) { RoutineRunner::Of(*this).Stop(handle); }

void RoutineHost::StopAllRoutines() { RoutineRunner::Of(*this).StopAll(*this); }

void RoutineHost::ReleaseOnDestroy() { StopAllRoutines(); }

void RoutineHost::ReleaseOnDisable() {
    if (!GetGameObject().ActiveInHierarchy()) StopAllRoutines();
}

}  // namespace engine
