/*
 * Connects Transform and canvas group properties to the tween system. Each accessor is a pair of
 * plain functions that turn the untyped target pointer back into its component and convert between
 * the component's value and the tween's Values. The property functions find the system of the
 * target's application and pass the target twice, as the owning object and as the pointer the
 * accessor receives. Rotating by an amount and shaking use no accessor here and go to the system's
 * own methods.
 */
#include "engine/tween/Tweens.h"

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace engine::tween {

namespace {

// Valid only when `self` was made from a Transform pointer, as the functions below do with
// `&target`; the cast checks nothing.
Transform& AsTransform(void* self) { return *static_cast<Transform*>(self); }

constexpr detail::Accessor kPosition{
    [](void* self, detail::Values& out) { out = detail::ToValues(AsTransform(self).GetPosition()); },
    [](void* self, const detail::Values& in) {
        AsTransform(self).SetPosition(detail::FromValues<Vector3>(in));
    }};

constexpr detail::Accessor kLocalPosition{
    [](void* self, detail::Values& out) { out = detail::ToValues(AsTransform(self).GetLocalPosition()); },
    [](void* self, const detail::Values& in) {
        AsTransform(self).SetLocalPosition(detail::FromValues<Vector3>(in));
    }};

// The tween works on three Euler angles, so each read and write converts from or to a quaternion.
// Several angle triples describe one rotation, so the numbers read back need not be those written.
constexpr detail::Accessor kLocalRotation{
    [](void* self, detail::Values& out) {
        out = detail::ToValues(quat::EulerAngles(AsTransform(self).GetLocalRotation()));
    },
    [](void* self, const detail::Values& in) {
        AsTransform(self).SetLocalRotation(quat::Euler(detail::FromValues<Vector3>(in)));
    }};

constexpr detail::Accessor kLocalScale{
    [](void* self, detail::Values& out) { out = detail::ToValues(AsTransform(self).GetLocalScale()); },
    [](void* self, const detail::Values& in) {
        AsTransform(self).SetLocalScale(detail::FromValues<Vector3>(in));
    }};

constexpr detail::Accessor kAlpha{
    [](void* self, detail::Values& out) {
        out = detail::ToValues(static_cast<ui::CanvasGroup*>(self)->GetAlpha());
    },
    [](void* self, const detail::Values& in) {
        // SetAlpha clamps to 0..1, so a step that overshoots to 1.1 is stored as 1.
        static_cast<ui::CanvasGroup*>(self)->SetAlpha(detail::FromValues<float>(in));
    }};

}  // namespace

Tweener<Vector3> PositionTo(Transform& target, const Vector3& to, float duration) {
    return TweenSystem::Of(target).Property(target, &target, kPosition, to, duration);
}

Tweener<Vector3> LocalPositionTo(Transform& target, const Vector3& to, float duration) {
    return TweenSystem::Of(target).Property(target, &target, kLocalPosition, to, duration);
}

Tweener<Vector3> LocalRotationTo(Transform& target, const Vector3& to, float duration) {
    // With `angles`, a start read as 350 and a target of 10 runs from -10 to 10, turning 20
    // degrees instead of 340.
    return TweenSystem::Of(target).Property(target, &target, kLocalRotation, to, duration, /*angles=*/true);
}

Tweener<Vector3> LocalScaleTo(Transform& target, const Vector3& to, float duration) {
    return TweenSystem::Of(target).Property(target, &target, kLocalScale, to, duration);
}

Tweener<Vector3> RotateBy(Transform& target, const Vector3& amount, float duration, Space space) {
    return TweenSystem::Of(target).RotateBy(target, amount, duration, space);
}

Tweener<Vector3> ShakeLocalPosition(Transform& target, const Vector3& intensity, float duration) {
    return TweenSystem::Of(target).Shake(target, intensity, duration);
}

Tweener<float> AlphaTo(ui::CanvasGroup& target, float to, float duration) {
    return TweenSystem::Of(target).Property(target, &target, kAlpha, to, duration);
}

int32_t KillAll(Component& target) { return TweenSystem::Of(target).KillAll(target); }

}  // namespace engine::tween
