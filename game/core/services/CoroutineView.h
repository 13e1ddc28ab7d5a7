#pragma once

#include "engine/core/Fields.h"
#include "engine/routines/RoutineHost.h"

namespace game {

// The persistent component that runs the shared routines; kept across scene loads.
class CoroutineView : public engine::RoutineHost {
public:
    ENGINE_FIELDS(CoroutineView)
};

}  // namespace game
