#pragma once

namespace game {

// Runs after every post-late tick of the frame, in the order the game scope lists them.
class IOrderedFinishTickable {
public:
    virtual ~IOrderedFinishTickable() = default;
    virtual void FinishTick() = 0;
};

}  // namespace game
