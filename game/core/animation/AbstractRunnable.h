#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "game/core/animation/AnimationEvents.h"

namespace game {

// The contract every UI animation shares: jump to the start or the finish state, run, stop,
// and report started, completed and stopped through `Events()`.
class AbstractRunnable : public engine::Component {
public:
    AnimationEvents& Events() { return events; }

    virtual void SetStartState() = 0;
    virtual void SetFinishState() = 0;
    virtual void Run() = 0;
    virtual void Stop() = 0;

    ENGINE_FIELDS(AbstractRunnable)

protected:
    AnimationEvents events;
};

}  // namespace game
