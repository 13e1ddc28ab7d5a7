#pragma once

#include <concepts>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"

// Tweens of scene components, each run by the TweenSystem of the application the target
// lives in. A tween dies with its target: once the target is destroyed it is killed without
// completing and never touches the target again. Each starts from the target's value at the
// start of its first pass unless From() gives the start.
namespace engine::tween {

// A component with a colour (UI images, texts and other graphics, shadow effects).
template <class T>
concept ColorTarget = std::derived_from<T, Component> && requires(T& t, const Color& c) {
    { t.GetColor() } -> std::convertible_to<Color>;
    t.SetColor(c);
};

// A UI rectangle placed by its anchored position.
template <class T>
concept AnchoredPositionTarget = std::derived_from<T, Component> && requires(T& t, const Vector2& p) {
    { t.GetAnchoredPosition() } -> std::convertible_to<Vector2>;
    t.SetAnchoredPosition(p);
};

// A sound source with a volume.
template <class T>
concept VolumeTarget = std::derived_from<T, Component> && requires(T& t, float v) {
    { t.GetVolume() } -> std::convertible_to<float>;
    t.SetVolume(v);
};

Tweener<Vector3> PositionTo(Transform& target, const Vector3& to, float duration);
Tweener<Vector3> LocalPositionTo(Transform& target, const Vector3& to, float duration);
// Local Euler angles in degrees, interpolated as three numbers: From() values are taken as
// given (0 to 360 turns once round), while a start read back from the transform is the
// equivalent angle nearest to `to` on each axis (the short way).
Tweener<Vector3> LocalRotationTo(Transform& target, const Vector3& to, float duration);
Tweener<Vector3> LocalScaleTo(Transform& target, const Vector3& to, float duration);
// See TweenSystem::RotateBy and TweenSystem::Shake.
Tweener<Vector3> RotateBy(Transform& target, const Vector3& amount, float duration,
                          Space space = Space::Self);
Tweener<Vector3> ShakeLocalPosition(Transform& target, const Vector3& intensity, float duration);
Tweener<float> AlphaTo(ui::CanvasGroup& target, float to, float duration);

template <ColorTarget T>
Tweener<Color> ColorTo(T& target, const Color& to, float duration) {
    static constexpr detail::Accessor accessor{
        [](void* self, detail::Values& out) {
            out = detail::ToValues(Color(static_cast<T*>(self)->GetColor()));
        },
        [](void* self, const detail::Values& in) {
            static_cast<T*>(self)->SetColor(detail::FromValues<Color>(in));
        }};
    return TweenSystem::Of(target).Property(target, &target, accessor, to, duration);
}

template <AnchoredPositionTarget T>
Tweener<Vector2> AnchoredPositionTo(T& target, const Vector2& to, float duration) {
    static constexpr detail::Accessor accessor{
        [](void* self, detail::Values& out) {
            out = detail::ToValues(Vector2(static_cast<T*>(self)->GetAnchoredPosition()));
        },
        [](void* self, const detail::Values& in) {
            static_cast<T*>(self)->SetAnchoredPosition(detail::FromValues<Vector2>(in));
        }};
    return TweenSystem::Of(target).Property(target, &target, accessor, to, duration);
}

// A float tween through the source's volume getter and setter; the audio module's sources
// plug in by having them.
template <VolumeTarget T>
Tweener<float> VolumeTo(T& target, float to, float duration) {
    static constexpr detail::Accessor accessor{
        [](void* self, detail::Values& out) {
            out = detail::ToValues(float(static_cast<T*>(self)->GetVolume()));
        },
        [](void* self, const detail::Values& in) {
            static_cast<T*>(self)->SetVolume(detail::FromValues<float>(in));
        }};
    return TweenSystem::Of(target).Property(target, &target, accessor, to, duration);
}

// Kills, without completing, every tween whose target or link is `target`; how many.
int32_t KillAll(Component& target);

}  // namespace engine::tween
