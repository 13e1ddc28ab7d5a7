#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/math/Types.h"
#include "engine/tween/Ease.h"

namespace engine {
class Object;
}

namespace engine::tween {

// How a tween with more than one pass goes on after a pass: from the start again, or back
// towards the start (every second pass plays backwards, easing included).
enum class LoopType : uint8_t { Restart = 0, Yoyo = 1 };

// Loop count that never ends.
inline constexpr int32_t InfiniteLoops = -1;

namespace detail {

struct TweenPool;

// Every tweened value is up to four floats (float, Vector2, Vector3, Color), interpolated
// component by component.
using Values = std::array<float, 4>;

inline Values ToValues(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
inline Values ToValues(const Vector2& v) { return {v.x, v.y, 0.0f, 0.0f}; }
inline Values ToValues(const Vector3& v) { return {v.x, v.y, v.z, 0.0f}; }
inline Values ToValues(const Color& c) { return {c.r, c.g, c.b, c.a}; }

template <class T>
T FromValues(const Values& v);
template <>
inline float FromValues<float>(const Values& v) {
    return v[0];
}
template <>
inline Vector2 FromValues<Vector2>(const Values& v) {
    return {v[0], v[1]};
}
template <>
inline Vector3 FromValues<Vector3>(const Values& v) {
    return {v[0], v[1], v[2]};
}
template <>
inline Color FromValues<Color>(const Values& v) {
    return {v[0], v[1], v[2], v[3]};
}

enum class Callback : uint8_t { Start, Update, StepComplete, Complete };

}  // namespace detail

// Refers to one tween. Copies refer to the same tween. Once the tween has completed, been
// killed or lost its target the handle is inert: IsActive() is false and every operation
// does nothing, even after the tween's pooled record has been reused for another tween.
// A handle may outlive its application; it is inert then.
class TweenHandle {
public:
    TweenHandle() = default;

    // True from creation (delay included) until the tween completes, is killed or its
    // target or link is destroyed.
    bool IsActive() const;
    // Stops the tween where it stands, firing no callback (not even the completion).
    void Kill() const;

protected:
    TweenHandle(std::weak_ptr<detail::TweenPool> pool, uint32_t slot, uint32_t generation)
        : _pool(std::move(pool)), _slot(slot), _generation(generation) {}

    void SetFromValues(const detail::Values& values) const;
    void SetEaseOf(Ease ease) const;
    void SetDelayOf(float seconds) const;
    void SetLoopsOf(int32_t count, LoopType type) const;
    void SetIgnoreTimeScaleOf(bool ignore) const;
    void SetLinkOf(Object& link) const;
    void SetCallbackOf(detail::Callback which, std::function<void()> callback) const;

private:
    friend class TweenSystem;
    std::weak_ptr<detail::TweenPool> _pool;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

// A handle that also configures the tween it refers to. Settings given right after
// creation (in the same frame) apply before the first step; the defaults are no delay, the
// linear curve, one pass, scaled time.
template <class T>
class Tweener : public TweenHandle {
public:
    Tweener() = default;

    // Starts from `value` instead of the target's value at the start of the first pass.
    Tweener& From(const T& value) {
        SetFromValues(detail::ToValues(value));
        return *this;
    }
    Tweener& SetEase(Ease ease) {
        SetEaseOf(ease);
        return *this;
    }
    // Seconds (scaled or unscaled, as the tween's time) before the first pass begins.
    Tweener& SetDelay(float seconds) {
        SetDelayOf(seconds);
        return *this;
    }
    // Number of passes (InfiniteLoops: endless; 0 counts as 1).
    Tweener& SetLoops(int32_t count, LoopType type = LoopType::Restart) {
        SetLoopsOf(count, type);
        return *this;
    }
    // True: runs on unscaled time, so it keeps moving while the time scale is 0.
    Tweener& SetIgnoreTimeScale(bool ignore) {
        SetIgnoreTimeScaleOf(ignore);
        return *this;
    }
    // Ties the tween to a scene object besides its target: it is killed when that object is
    // destroyed and KillAll(link) finds it. A value tween whose setter touches a component
    // links to it.
    Tweener& SetLink(Object& link) {
        SetLinkOf(link);
        return *this;
    }
    // When the first pass begins (after the delay).
    Tweener& SetOnStart(std::function<void()> callback) {
        SetCallbackOf(detail::Callback::Start, std::move(callback));
        return *this;
    }
    // After every step that wrote the value.
    Tweener& SetOnUpdate(std::function<void()> callback) {
        SetCallbackOf(detail::Callback::Update, std::move(callback));
        return *this;
    }
    // At the end of every pass, the last one included.
    Tweener& SetOnStepComplete(std::function<void()> callback) {
        SetCallbackOf(detail::Callback::StepComplete, std::move(callback));
        return *this;
    }
    // Once, when the last pass ends (never for endless loops or a killed tween).
    Tweener& SetOnComplete(std::function<void()> callback) {
        SetCallbackOf(detail::Callback::Complete, std::move(callback));
        return *this;
    }

private:
    friend class TweenSystem;
    explicit Tweener(TweenHandle handle) : TweenHandle(std::move(handle)) {}
};

}  // namespace engine::tween
