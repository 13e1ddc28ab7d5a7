/*
 * Starting, stopping and reporting shared by the leaf animations. Track hands each tween it has
 * set up to Keep, and the stop methods kill what that list holds.
 */
#include "game/core/animation/AbstractAnimation.h"

#include "engine/tween/TweenSystem.h"

namespace game {

void AbstractAnimation::Keep(const engine::tween::TweenHandle& tween) {
    // Finished tweens are forgotten, so the list holds only what may still run.
    std::erase_if(_animations, [](const engine::tween::TweenHandle& h) { return !h.IsActive(); });
    _animations.push_back(tween);
}

void AbstractAnimation::StopTweens() {
    for (const auto& tween : _animations) tween.Kill();
    _animations.clear();
}

void AbstractAnimation::Stop() {
    if (HasTarget()) StopAndReport();
}

void AbstractAnimation::StopAndReport() {
    StopTweens();
    // Raised after the list is emptied, so a listener that calls Run from here starts a tween this
    // stop leaves alone.
    events.onStopped.Raise();
}

void AbstractAnimation::DummyRun() {
    auto tween = engine::tween::TweenSystem::Of(*this).Value(0.0f, 1.0f, parameters.Duration(), [](float) {});
    Track(tween);
}

void AbstractAnimation::CompleteAtOnce() {
    events.onStarted.Raise();
    events.onComplete.Raise();
}

void AbstractAnimation::OnDestroy() {
    if (parameters.LoopType() != 0) Stop();
}

}  // namespace game
