#pragma once

namespace game {

// Runs in the frame's post-late tick, in the order the game scope lists them, before every
// finish tick.
class IOrderedPostLateTickable {
public:
    virtual ~IOrderedPostLateTickable() = default;
    virtual void PostLateTick() = 0;
};

}  // namespace game
