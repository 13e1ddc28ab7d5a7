#pragma once

#include "engine/core/Event.h"

namespace game {

// A bounded, observable value: what systems, presenters and views read, change and listen to.
// Every event passes the stat itself; handlers run synchronously, in subscription order,
// inside the call that changed the stat, and may change it again (the nested change runs to
// completion before the outer one goes on).
template <class T>
class IStats {
public:
    virtual ~IStats() = default;

    // The value or the maximum changed.
    engine::Event<IStats<T>&> OnChangedEvent;
    // The maximum changed.
    engine::Event<IStats<T>&> OnMaximumChangedEvent;
    // A set left the value at or below the minimum.
    engine::Event<IStats<T>&> OnMinimumEvent;
    // A set left the value at or above the maximum.
    engine::Event<IStats<T>&> OnMaximumEvent;

    virtual T GetMin() const = 0;
    virtual T GetMax() const = 0;
    virtual T GetValue() const = 0;
    virtual void Increment(T delta) = 0;
    virtual void Decrement(T delta) = 0;
    virtual void Change(T value) = 0;
    virtual void SetMax(T max) = 0;
    virtual bool IsMax() const = 0;
    virtual bool IsMin() const = 0;
};

}  // namespace game
