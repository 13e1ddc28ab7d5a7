/*
 * Lets callers register and unregister unit views without knowing the kind of unit behind them.
 */
#pragma once

namespace game {

class UnitView;

class IRegister {
public:
    virtual ~IRegister() = default;
    virtual void Register(UnitView& view) = 0;
    virtual void Unregister(UnitView& view) = 0;
};

}  // namespace game
