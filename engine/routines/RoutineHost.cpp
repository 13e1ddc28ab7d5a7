#include "engine/routines/RoutineHost.h"

#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"

namespace engine {

RoutineHandle RoutineHost::StartCoroutine(Routine routine) {
    return RoutineRunner::Of(*this).Start(*this, std::move(routine));
}

void RoutineHost::StopCoroutine(const RoutineHandle& handle) { RoutineRunner::Of(*this).Stop(handle); }

void RoutineHost::StopAllCoroutines() { RoutineRunner::Of(*this).StopAll(*this); }

void RoutineHost::ReleaseOnDestroy() { StopAllCoroutines(); }

void RoutineHost::ReleaseOnDisable() {
    if (!GetGameObject().ActiveInHierarchy()) StopAllCoroutines();
}

}  // namespace engine
