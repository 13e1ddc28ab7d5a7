#pragma once

#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

// A component that runs routines of its own. They end when it is destroyed or its game
// object is deactivated (disabling only the component lets them run on).
class RoutineHost : public Component {
public:
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

private:
    // After the subclass's own OnDisable/OnDestroy, whatever it overrides.
    void ReleaseOnDisable() final;
    // Ends the routines at once, so their frames never outlive the host they were written for.
    void ReleaseOnDestroy() final;
};

}  // namespace engine
