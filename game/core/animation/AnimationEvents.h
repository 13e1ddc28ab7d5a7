#pragma once

#include "engine/core/Event.h"

namespace game {

// What a runnable reports: its animation started, completed, or was stopped.
struct AnimationEvents {
    engine::Event<> onStarted;
    engine::Event<> onComplete;
    engine::Event<> onStopped;
};

}  // namespace game
