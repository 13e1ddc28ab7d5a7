#pragma once

namespace game {

class UnitView;

// What the Interact press does with one kind of unit.
class IExecutor {
public:
    virtual ~IExecutor() = default;
    virtual void Execute(UnitView& view) = 0;
};

}  // namespace game
