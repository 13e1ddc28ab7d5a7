#pragma once

#include <utility>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/animation/AbstractRunnable.h"
#include "game/core/animation/AnimationParameters.h"

namespace game {

// A leaf animation: one tween of one property of one target, shaped by `parameters`.
class AbstractAnimation : public AbstractRunnable {
public:
    AnimationParameters parameters;

    AnimationParameters& GetParameters() { return parameters; }

    // Stops the tweens this leaf started (each Run may start one while an earlier one still
    // runs, so all of them are kept stoppable), then reports onStopped. Without a target it
    // does nothing.
    void Stop() override;

    ENGINE_FIELDS_DERIVED(AbstractAnimation, AbstractRunnable, parameters)

protected:
    // Whether the leaf has what it animates; leaves without one complete at once on Run, so
    // that groups and listeners waiting on them go on.
    virtual bool HasTarget() const = 0;

    // Applies the parameters (delay, curve unless `eased` is false, loops, time base) to a new
    // tween, ties it to this component, reports onStarted/onComplete from it, and keeps it.
    template <class T>
    engine::tween::Tweener<T>& Track(engine::tween::Tweener<T>& tween, bool eased = true) {
        tween.SetDelay(parameters.Delay()).SetIgnoreTimeScale(!parameters.ObeyTimeScale()).SetLink(*this);
        if (eased) tween.SetEase(parameters.Easing());
        // Looping passes go on until stopped; each pass reports its completion.
        if (parameters.LoopType() == 1)
            tween.SetLoops(engine::tween::InfiniteLoops, engine::tween::LoopType::Restart);
        else if (parameters.LoopType() == 2)
            tween.SetLoops(engine::tween::InfiniteLoops, engine::tween::LoopType::Yoyo);
        tween.SetOnStart([this] { events.onStarted.Raise(); }).SetOnStepComplete([this] {
            events.onComplete.Raise();
        });
        Keep(tween);
        return tween;
    }

    // A tween that changes nothing but reports onStarted and onComplete as the real one would.
    void DummyRun();
    // onStarted then onComplete at once, for a Run with nothing to animate.
    void CompleteAtOnce();
    // Stops every tween this leaf started, without reporting.
    void StopTweens();
    // StopTweens, then onStopped: what Stop does with a target, and always for the leaves whose
    // placeholder run reports without one.
    void StopAndReport();
    void Keep(const engine::tween::TweenHandle& tween);

    void OnDestroy() override;

private:
    std::vector<engine::tween::TweenHandle> _animations;
};

}  // namespace game
