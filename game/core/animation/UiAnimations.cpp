/*
 * End states and runs of the leaves that animate UI elements. Where the tween library offers a
 * tween for the property, Run uses it and sets the start with From; elsewhere it tweens a plain
 * value and writes it to the element from a callback. Either way the tween goes through Track,
 * which wires the events and keeps it stoppable. Without a target, some leaves complete at once
 * and others play DummyRun for their duration.
 */
#include "game/core/animation/UiAnimations.h"

#include "engine/math/Math.h"
#include "engine/tween/Tweens.h"

namespace game {

namespace tw = engine::tween;

namespace {

// Mixes each channel linearly, alpha included: from 0.2 to 0.6 at k = 0.5 gives 0.2 + 0.4 * 0.5 =
// 0.4. It does not limit k, which is left to the caller.
engine::Color Blend(const engine::Color& from, const engine::Color& to, float k) {
    return {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
            from.a + (to.a - from.a) * k};
}

}  // namespace

void UIAnimationChangeCanvasGroupAlpha::SetStartState() {
    if (auto* group = element.Get()) group->SetAlpha(startAlpha);
}

void UIAnimationChangeCanvasGroupAlpha::SetFinishState() {
    if (auto* group = element.Get()) group->SetAlpha(finishAlpha);
}

void UIAnimationChangeCanvasGroupAlpha::Run() {
    auto* group = element.Get();
    if (!group) return CompleteAtOnce();
    auto tween = tw::AlphaTo(*group, finishAlpha, parameters.Duration());
    if (!parameters.IsRelative()) tween.From(startAlpha);
    Track(tween);
}

void UIAnimationChangeGradientColor::SetStartState() {
    auto* gradient = element.Get();
    // A relative run begins with the colours already on the gradient, so there is no start state
    // to put in place. The other leaves here apply theirs even when relative.
    if (!gradient || parameters.IsRelative()) return;
    gradient->color1 = topColorStart;
    gradient->color2 = bottomColorStart;
}

void UIAnimationChangeGradientColor::SetFinishState() {
    if (auto* gradient = element.Get()) {
        gradient->color1 = topColorFinish;
        gradient->color2 = bottomColorFinish;
    }
}

void UIAnimationChangeGradientColor::Run() {
    auto* gradient = element.Get();
    if (!gradient) return CompleteAtOnce();
    // Both start colours are read once, before the tween. Reading them inside the callback would
    // blend from a colour that earlier steps had already changed.
    const engine::Color top = parameters.IsRelative() ? gradient->color1 : topColorStart;
    const engine::Color bottom = parameters.IsRelative() ? gradient->color2 : bottomColorStart;
    const engine::Ref<engine::ui::GradientEffect> target = element;
    // The callback holds the Ref, not the raw pointer, and resolves it on each step because the
    // gradient may go away during the run. The start colours are copies, while the finish colours
    // are read through this and so follow later changes to the fields.
    auto tween = tw::TweenSystem::Of(*this).Value(0.0f, 1.0f, parameters.Duration(), [=, this](float eased) {
        auto* live = target.Get();
        if (!live) return;
        // Curves such as EaseOutBack pass their end value for a while: an eased value of 1.1
        // becomes 1 here, which holds the finish colour.
        const float k = engine::Mathf::Clamp01(eased);
        live->color1 = Blend(top, topColorFinish, k);
        live->color2 = Blend(bottom, bottomColorFinish, k);
    });
    Track(tween);
}

void UIAnimationChangeGradientRotation::SetStartState() {
    if (auto* gradient = element.Get()) gradient->rotation = startValue;
}

void UIAnimationChangeGradientRotation::SetFinishState() {
    if (auto* gradient = element.Get()) gradient->rotation = finishValue;
}

void UIAnimationChangeGradientRotation::Run() {
    auto* gradient = element.Get();
    if (!gradient) return CompleteAtOnce();
    const engine::Ref<engine::ui::GradientEffect> target = element;
    // Starts from startValue whether or not the parameters are relative.
    auto tween =
        tw::TweenSystem::Of(*this).Value(startValue, finishValue, parameters.Duration(), [target](float v) {
            if (auto* live = target.Get()) live->rotation = v;
        });
    Track(tween);
}

void UIAnimationChangeGraphicColor::SetStartState() {
    if (auto* g = graphic.Get()) g->SetColor(startColor);
}

void UIAnimationChangeGraphicColor::SetFinishState() {
    if (auto* g = graphic.Get()) g->SetColor(finishColor);
}

void UIAnimationChangeGraphicColor::Run() {
    auto* g = graphic.Get();
    if (!g) return CompleteAtOnce();
    auto tween = tw::ColorTo(*g, finishColor, parameters.Duration());
    if (!parameters.IsRelative()) tween.From(startColor);
    Track(tween);
}

void UIAnimationChangeImageColor::SetStartState() {
    if (auto* i = image.Get()) i->SetColor(startColor);
}

void UIAnimationChangeImageColor::SetFinishState() {
    if (auto* i = image.Get()) i->SetColor(finishColor);
}

void UIAnimationChangeImageColor::Run() {
    auto* i = image.Get();
    // The placeholder keeps the delay, duration and looping of a real run, so a group waiting on
    // this leaf keeps its timing even without an image.
    if (!i) return DummyRun();
    auto tween = tw::ColorTo(*i, finishColor, parameters.Duration());
    if (!parameters.IsRelative()) tween.From(startColor);
    Track(tween);
    // A relative colour change follows the game's time, whatever the parameters say.
    if (parameters.IsRelative()) tween.SetIgnoreTimeScale(false);
}

void UIAnimationChangeImageSprite::SetStartState() {
    if (auto* i = image.Get()) i->SetSprite(startSprite);
}

void UIAnimationChangeImageSprite::SetFinishState() {
    if (auto* i = image.Get()) i->SetSprite(finishSprite);
}

void UIAnimationChangeImageSprite::Run() {
    if (!image) return DummyRun();
    auto tween = tw::TweenSystem::Of(*this).Value(0.0f, 1.0f, parameters.Duration(), [](float) {});
    // Track installs its own start and step callbacks, so the two below have to be set after it,
    // and they raise the events themselves.
    Track(tween);
    // The sprite switches at the ends of the pass, before each end is reported.
    tween.SetOnStart([this] {
        // A relative run leaves the current sprite in place until the pass ends.
        if (!parameters.IsRelative()) SetStartState();
        events.onStarted.Raise();
    });
    tween.SetOnStepComplete([this] {
        SetFinishState();
        events.onComplete.Raise();
    });
}

void UIAnimationChangeShadowColor::SetStartState() {
    if (auto* s = shadow.Get()) s->SetColor(startColor);
}

void UIAnimationChangeShadowColor::SetFinishState() {
    if (auto* s = shadow.Get()) s->SetColor(finishColor);
}

void UIAnimationChangeShadowColor::Run() {
    auto* s = shadow.Get();
    if (!s) return DummyRun();
    // Taken once at the start, so a relative run fades from the colour the shadow has when Run is
    // called.
    const engine::Color from = parameters.IsRelative() ? s->GetColor() : startColor;
    const engine::Ref<engine::ui::ShadowEffect> target = shadow;
    auto tween = tw::TweenSystem::Of(*this).Value(from, finishColor, parameters.Duration(),
                                                  [target](const engine::Color& c) {
                                                      if (auto* live = target.Get()) live->SetColor(c);
                                                  });
    Track(tween);
}

void UIMoveAnchoredPosition::SetStartState() {
    auto* e = element.Get();
    auto* start = startPosition.Get();
    // Needs both rectangles; with either missing the element stays where it is.
    if (e && start) e->SetAnchoredPosition(start->GetAnchoredPosition());
}

void UIMoveAnchoredPosition::SetFinishState() {
    auto* e = element.Get();
    auto* finish = finishPosition.Get();
    if (e && finish) e->SetAnchoredPosition(finish->GetAnchoredPosition());
}

void UIMoveAnchoredPosition::Run() {
    auto* e = element.Get();
    auto* finish = finishPosition.Get();
    // A missing finish marker leaves nowhere to go and counts as having no target. A missing start
    // marker only means that no start value is set below.
    if (!e || !finish) return CompleteAtOnce();
    // The marker's position is read once, so moving the marker later does not redirect a tween
    // that is under way.
    auto tween = tw::AnchoredPositionTo(*e, finish->GetAnchoredPosition(), parameters.Duration());
    if (!parameters.IsRelative())
        if (auto* start = startPosition.Get()) tween.From(start->GetAnchoredPosition());
    Track(tween);
}

}  // namespace game
