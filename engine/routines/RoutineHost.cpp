#include "engine/routines/RoutineHost.h"

#include "engine/routines/RoutineRunner.h"
#include "engine/scene/GameObject.h"

namespace engine {

RoutineHandle RoutineHost::StartCoroutine(Routine routine) {
    return RoutineRunner::Current().Start(*this, std::move(routine));
}

void RoutineHost::StopCoroutine(const RoutineHandle& handle) { RoutineRunner::Current().Stop(handle); }

void RoutineHost::StopAllCoroutines() { RoutineRunner::Current().StopAll(*this); }

void RoutineHost::OnDestroy() { StopAllCoroutines(); }

void RoutineHost::OnDisable() {
    if (!GetGameObject().ActiveInHierarchy()) StopAllCoroutines();
}

}  // namespace engine
