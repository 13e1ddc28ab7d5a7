/*
 * Leaf animations for UI elements: alpha, colours, gradient rotation, sprite and anchored
 * position. Each holds a reference to its element and the two end values, and takes timing, curve
 * and looping from the inherited parameters. The leaves differ in what happens without a target:
 * most complete at once and have nothing to stop, while the image and shadow leaves play a timed
 * placeholder. Those override Stop so that the placeholder can be stopped too.
 */
#pragma once

#include <string>

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/core/animation/AbstractAnimation.h"

namespace game {

// Fades a canvas group to finishAlpha, from startAlpha unless the parameters are relative.
class UIAnimationChangeCanvasGroupAlpha : public AbstractAnimation {
public:
    engine::Ref<engine::ui::CanvasGroup> element;
    float startAlpha = 0.0f;
    // Zero by default, like startAlpha, so a fade-in needs this set, for example to 1.
    float finishAlpha = 0.0f;

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(UIAnimationChangeCanvasGroupAlpha, AbstractAnimation, element, startAlpha,
                          finishAlpha)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

// Blends both gradient colours towards their finish colours; an overshooting curve never
// blends past them.
class UIAnimationChangeGradientColor : public AbstractAnimation {
public:
    engine::Ref<engine::ui::GradientEffect> element;
    // The start colours are used only when the parameters are not relative; otherwise Run takes
    // the gradient's current ones.
    engine::Color topColorStart{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color topColorFinish{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color bottomColorStart{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color bottomColorFinish{0.0f, 0.0f, 0.0f, 0.0f};

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(UIAnimationChangeGradientColor, AbstractAnimation, element, topColorStart,
                          topColorFinish, bottomColorStart, bottomColorFinish)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

// Spins a gradient by writing its rotation on every step. A gradient that goes away during the run
// is skipped, and the tween plays on.
class UIAnimationChangeGradientRotation : public AbstractAnimation {
public:
    engine::Ref<engine::ui::GradientEffect> element;
    float startValue = 0.0f;
    // With startValue at 0 the defaults make one full turn, which suits a restarting loop since 0
    // and 360 degrees look alike.
    float finishValue = 360.0f;

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(UIAnimationChangeGradientRotation, AbstractAnimation, element, startValue,
                          finishValue)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

// Tints any graphic from startColor to finishColor; a relative run does not set startColor.
// Without a graphic it completes at once, unlike the image variant.
class UIAnimationChangeGraphicColor : public AbstractAnimation {
public:
    engine::Ref<engine::ui::Graphic> graphic;
    engine::Color startColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Fully transparent by default, so leaving it unset fades the graphic out.
    engine::Color finishColor{0.0f, 0.0f, 0.0f, 0.0f};

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(UIAnimationChangeGraphicColor, AbstractAnimation, graphic, startColor, finishColor)

protected:
    bool HasTarget() const override { return static_cast<bool>(graphic); }
};

// Without an image it still runs for its duration, so that its events fire.
class UIAnimationChangeImageColor : public AbstractAnimation {
public:
    engine::Ref<engine::ui::Image> image;
    engine::Color startColor{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color finishColor{0.0f, 0.0f, 0.0f, 0.0f};

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;
    // Skips the HasTarget check of the inherited Stop, which would leave the placeholder run of a
    // missing image going.
    void Stop() override { StopAndReport(); }

    ENGINE_FIELDS_DERIVED(UIAnimationChangeImageColor, AbstractAnimation, image, startColor, finishColor)

protected:
    bool HasTarget() const override { return static_cast<bool>(image); }
};

// Switches the sprite at the ends of its pass and changes nothing in between.
class UIAnimationChangeImageSprite : public AbstractAnimation {
public:
    engine::Ref<engine::ui::Image> image;
    // Applied when a pass starts, unless the parameters are relative.
    std::string startSprite;
    std::string finishSprite;

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;
    // Stops and reports without an image as well, because Run then plays a placeholder tween.
    void Stop() override { StopAndReport(); }

    ENGINE_FIELDS_DERIVED(UIAnimationChangeImageSprite, AbstractAnimation, image, startSprite, finishSprite)

protected:
    bool HasTarget() const override { return static_cast<bool>(image); }
};

// Fades a shadow to finishColor, from startColor or, when relative, from its current colour.
// Without a shadow it still runs for its duration and reports its events.
class UIAnimationChangeShadowColor : public AbstractAnimation {
public:
    engine::Ref<engine::ui::ShadowEffect> shadow;
    engine::Color startColor{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color finishColor{0.0f, 0.0f, 0.0f, 0.0f};

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;
    // Unconditional, so that the placeholder run can be stopped and onStopped is raised without a
    // shadow.
    void Stop() override { StopAndReport(); }

    ENGINE_FIELDS_DERIVED(UIAnimationChangeShadowColor, AbstractAnimation, shadow, startColor, finishColor)

protected:
    bool HasTarget() const override { return static_cast<bool>(shadow); }
};

// Moves the element between the anchored positions of two marker rectangles, read when Run
// is called.
class UIMoveAnchoredPosition : public AbstractAnimation {
public:
    engine::Ref<engine::ui::RectTransform> element;
    // Optional: without it the move has no set start, and SetStartState does nothing.
    engine::Ref<engine::ui::RectTransform> startPosition;
    engine::Ref<engine::ui::RectTransform> finishPosition;

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(UIMoveAnchoredPosition, AbstractAnimation, element, startPosition, finishPosition)

protected:
    // Mirrors the check in Run, where the element and the finish marker are both required.
    bool HasTarget() const override { return element && finishPosition; }
};

}  // namespace game
