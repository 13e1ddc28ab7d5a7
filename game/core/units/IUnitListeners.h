#pragma once

#include <memory>

namespace game {

class UnitView;

// How systems listen to a register. Which AddListener overload a listener reaches follows from
// the interfaces its class implements: a registration listener (or a full one) first hears of
// every unit already registered; an unregistration listener alone hears nothing until the next
// unregistration.
template <class T>
class IUnitRegisterListener {
public:
    virtual ~IUnitRegisterListener() = default;
    virtual void OnUnitRegistered(UnitView& view, const std::shared_ptr<T>& presenter) = 0;
};

template <class T>
class IUnitUnregisterListener {
public:
    virtual ~IUnitUnregisterListener() = default;
    // Told before the presenter is disposed, while every lookup still answers for the unit.
    virtual void OnUnitUnregistered(UnitView& view, const std::shared_ptr<T>& presenter) = 0;
};

template <class T>
class IUnitListener : public IUnitRegisterListener<T>, public IUnitUnregisterListener<T> {};

}  // namespace game
