#pragma once

#include <concepts>
#include <cstddef>
#include <memory>

#include "engine/core/Exceptions.h"
#include "engine/scene/Object.h"

namespace engine {

// A weak handle to a scene object or component. It compares equal to null once its target
// has been destroyed (the engine's "destroyed object equals none"), so code that may
// outlive its target holds a Ref and checks it instead of keeping a raw pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }

    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : _weak(other._weak), _ptr(other._ptr) {}

    void Reset(T* target = nullptr) {
        _ptr = target;
        _weak.reset();
        if (target)
            _weak = static_cast<Object*>(const_cast<std::remove_const_t<T>*>(target))->weak_from_this();
        if (_weak.expired()) _ptr = nullptr;
    }

    // The target, or null once it is destroyed (or was never owned by the engine).
    T* Get() const {
        if (!_ptr || _weak.expired()) return nullptr;
        return static_cast<const Object*>(_ptr)->IsDestroyed() ? nullptr : _ptr;
    }

    // Keeps the target's memory alive for the caller's use; null when destroyed.
    std::shared_ptr<T> Lock() const {
        if (!Get()) return nullptr;
        auto owner = _weak.lock();
        return owner ? std::shared_ptr<T>(owner, _ptr) : nullptr;
    }

    explicit operator bool() const { return Get() != nullptr; }

    T* operator->() const {
        T* p = Get();
        if (!p) throw NullReferenceException("The referenced object has been destroyed or was never set");
        return p;
    }
    T& operator*() const { return *operator->(); }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<Object> _weak;
    T* _ptr = nullptr;
};

}  // namespace engine
