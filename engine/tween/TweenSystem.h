#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/math/Types.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Component;
class GameObject;
class Object;
class Transform;
}  // namespace engine

namespace engine::tween {

// The frame of reference of a rotate-by tween.
enum class Space : uint8_t { World = 0, Self = 1 };

namespace detail {

enum class Kind : uint8_t;

// Reads and writes one property of a target through plain functions, so that a component
// of any module (a UI rectangle, an audio source) becomes tweenable without this module
// knowing its type. `self` is the target as it was handed to TweenSystem::Property.
struct Accessor {
    void (*read)(void* self, Values& out) = nullptr;
    void (*write)(void* self, const Values& in) = nullptr;
};

}  // namespace detail

// The tweens of one application. They advance once per frame in the Update phase, after
// the components' Update and before the post-tick entry points, in creation order; a tween
// created while tweens advance (from a callback) takes its first step in the next frame.
// Scaled tweens stand still while the time scale is 0; unscaled ones go on.
//
// Records are pooled: once the pool has grown to the number of tweens alive at once,
// creating, running and finishing tweens allocates nothing beyond what the callbacks
// themselves capture.
class TweenSystem {
public:
    explicit TweenSystem(Application& app);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static TweenSystem& Of(Application& app);
    // The tweens of the application the object lives in.
    static TweenSystem& Of(const GameObject& object);
    static TweenSystem& Of(const Component& component);

    // A float from `from` to `to`, handed to `setter` at every step.
    Tweener<float> Value(float from, float to, float duration, std::function<void(float)> setter);
    Tweener<Color> Value(const Color& from, const Color& to, float duration,
                         std::function<void(const Color&)> setter);

    // A property of `target` read and written through `accessor` (`self` is what the accessor
    // receives, normally the target itself). It starts from the property's value at the start
    // of the first pass unless From() says otherwise. With `angles`, that value is taken per
    // component as the equivalent angle nearest to `to`, so a rotation read back from the
    // target turns the short way.
    template <class T>
    Tweener<T> Property(Object& target, void* self, const detail::Accessor& accessor, const T& to,
                        float duration, bool angles = false) {
        return Tweener<T>(CreateProperty(target, self, accessor, detail::ToValues(to), duration, angles));
    }

    // Turns the transform by `amount` (Euler degrees) over the pass, from the rotation it has
    // when the first pass begins; in Self space about its own axes, in World space about the
    // world's.
    Tweener<Vector3> RotateBy(Transform& target, const Vector3& amount, float duration, Space space);
    // Shakes the local position around where it stands when the first pass begins, at most
    // `intensity` along each axis, fading out over the pass and ending exactly where it began.
    // Takes no ease curve.
    Tweener<Vector3> Shake(Transform& target, const Vector3& intensity, float duration);

    // Kills, without completing, every tween whose target or link is `target`.
    int32_t KillAll(const Object& target);
    // Tweens created and not yet completed or killed; one whose target has gone stops
    // counting at its next step (its handle is inactive at once).
    int32_t ActiveCount() const;

private:
    TweenHandle Create(detail::Kind kind, float duration, Object* target);
    TweenHandle CreateProperty(Object& target, void* self, const detail::Accessor& accessor,
                               const detail::Values& to, float duration, bool angles);
    void Advance();

    Application& _app;
    std::shared_ptr<detail::TweenPool> _pool;
};

}  // namespace engine::tween
