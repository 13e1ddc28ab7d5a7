/*
 * Leaf animations for a transform's rotation, scale and position, and one for a plain number. The
 * fields hold the target and the end values, while timing, curve and looping come from the
 * inherited parameters. SetStartState and SetFinishState jump without a tween, and Run plays the
 * change between them. HasTarget tells the inherited Stop whether there is anything to stop and
 * report.
 */
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/animation/AbstractAnimation.h"

namespace game {

// Turns the element to finishRotation, from startRotation unless the parameters are relative. Both
// are Euler angles, converted to a quaternion when a state is set directly.
class AnimationChangeLocalRotation : public AbstractAnimation {
public:
    engine::Ref<engine::Transform> element;
    engine::Vector3 startRotation{0.0f, 0.0f, 0.0f};
    engine::Vector3 finishRotation{0.0f, 0.0f, 0.0f};

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationChangeLocalRotation, AbstractAnimation, element, startRotation,
                          finishRotation)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

// Scales the element to finishSize, from startSize unless the parameters are relative. With the
// default values it grows from nothing to full size.
class AnimationChangeLocalScale : public AbstractAnimation {
public:
    engine::Ref<engine::Transform> element;
    engine::Vector3 startSize{0.0f, 0.0f, 0.0f};
    engine::Vector3 finishSize{1.0f, 1.0f, 1.0f};

    void SetStartState() override;
    void SetFinishState() override;
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationChangeLocalScale, AbstractAnimation, element, startSize, finishSize)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

// Always runs, having no target: hands every step's value to onValueUpdated.
class AnimationFloatProgress : public AbstractAnimation {
public:
    float startValue = 0.0f;
    float finishValue = 1.0f;
    // Raised by the two state setters as well as by the tween, so a listener also hears the jumps.
    // It is not among the listed fields below.
    engine::Event<float> onValueUpdated;

    void SetStartState() override { onValueUpdated.Raise(startValue); }
    void SetFinishState() override { onValueUpdated.Raise(finishValue); }
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationFloatProgress, AbstractAnimation, startValue, finishValue)

protected:
    // Lets the inherited Stop work on every call, as there is no element that could be missing.
    bool HasTarget() const override { return true; }
};

// Turns by `amount` from wherever the element stands; there are no start or finish states.
class AnimationRotateTransform : public AbstractAnimation {
public:
    engine::Ref<engine::Transform> element;
    engine::Vector3 amount{0.0f, 0.0f, 0.0f};
    // Passed to RotateBy together with amount; Self is the default.
    engine::tween::Space space = engine::tween::Space::Self;

    void SetStartState() override {}
    void SetFinishState() override {}
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationRotateTransform, AbstractAnimation, element, amount, space)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

// Shakes the element around where it stands; takes no ease curve.
class AnimationShakeTransform : public AbstractAnimation {
public:
    engine::Ref<engine::Transform> element;
    engine::Vector3 intensity{0.0f, 0.0f, 0.0f};

    void SetStartState() override {}
    void SetFinishState() override {}
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationShakeTransform, AbstractAnimation, element, intensity)

protected:
    bool HasTarget() const override { return static_cast<bool>(element); }
};

}  // namespace game
