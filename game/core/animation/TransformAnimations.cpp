/*
 * End states and runs of the leaves that animate a transform or a bare number. Each Run builds a
 * tween, gives it a start value where one applies, and passes it to Track, which adds the shared
 * parameters and events. A transform leaf without its element completes at once instead.
 */
#include "game/core/animation/TransformAnimations.h"

#include "engine/math/Math.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace tw = engine::tween;

void AnimationChangeLocalRotation::SetStartState() {
    if (auto* t = element.Get()) t->SetLocalRotation(engine::quat::Euler(startRotation));
}

void AnimationChangeLocalRotation::SetFinishState() {
    if (auto* t = element.Get()) t->SetLocalRotation(engine::quat::Euler(finishRotation));
}

void AnimationChangeLocalRotation::Run() {
    auto* t = element.Get();
    if (!t) return CompleteAtOnce();
    auto tween = tw::LocalRotationTo(*t, finishRotation, parameters.Duration());
    // Relative only drops the start value; finishRotation is still passed as the rotation to
    // reach, not as an offset.
    if (!parameters.IsRelative()) tween.From(startRotation);
    Track(tween);
}

void AnimationChangeLocalScale::SetStartState() {
    if (auto* t = element.Get()) t->SetLocalScale(startSize);
}

void AnimationChangeLocalScale::SetFinishState() {
    if (auto* t = element.Get()) t->SetLocalScale(finishSize);
}

void AnimationChangeLocalScale::Run() {
    auto* t = element.Get();
    if (!t) return CompleteAtOnce();
    auto tween = tw::LocalScaleTo(*t, finishSize, parameters.Duration());
    if (!parameters.IsRelative()) tween.From(startSize);
    Track(tween);
}

void AnimationFloatProgress::Run() {
    auto tween = tw::TweenSystem::Of(*this).Value(startValue, finishValue, parameters.Duration(),
                                                  [this](float value) { onValueUpdated.Raise(value); });
    Track(tween);
}

void AnimationRotateTransform::Run() {
    auto* t = element.Get();
    if (!t) return CompleteAtOnce();
    auto tween = tw::RotateBy(*t, amount, parameters.Duration(), space);
    Track(tween);
}

void AnimationShakeTransform::Run() {
    auto* t = element.Get();
    if (!t) return CompleteAtOnce();
    auto tween = tw::ShakeLocalPosition(*t, intensity, parameters.Duration());
    // With eased false Track skips SetEase, so easingName has no effect here, while delay, looping
    // and time base still apply.
    Track(tween, /*eased=*/false);
}

}  // namespace game
