/*
 * Lets a list of child runnables act as one runnable by listening to their onStarted and
 * onComplete. The first Run or state change subscribes to the children, and from then on their
 * completions move the group: the parallel one counts down to zero, the sequence starts its next
 * child. A child's onStopped is not listened to, so stopping one child alone does not advance the
 * group.
 */
#include "game/core/animation/AnimationGroups.h"

namespace game {

void AnimationGroup::Initialize() {
    if (_initialized) return;
    _initialized = true;
    // Entries that are gone are counted too, because the sequence uses this as the bound of its
    // index into the list.
    _count = static_cast<int32_t>(animations.size());
    for (const auto& child : animations) {
        AbstractRunnable* runnable = child.Get();
        if (!runnable) continue;
        _subscriptions.push_back(runnable->Events().onStarted.Connect(this, &AnimationGroup::OnChildStarted));
        _subscriptions.push_back(
            runnable->Events().onComplete.Connect(this, &AnimationGroup::OnChildCompleted));
    }
}

void AnimationGroup::SetStartState() {
    Initialize();
    for (const auto& child : animations)
        if (AbstractRunnable* runnable = child.Get()) runnable->SetStartState();
}

void AnimationGroup::SetFinishState() {
    Initialize();
    for (const auto& child : animations)
        if (AbstractRunnable* runnable = child.Get()) runnable->SetFinishState();
}

void AnimationGroup::Stop() {
    for (int32_t i = 0; i < _count && i < static_cast<int32_t>(animations.size()); ++i)
        if (AbstractRunnable* runnable = animations[static_cast<size_t>(i)].Get()) runnable->Stop();
    events.onStopped.Raise();
}

void AnimationGroup::OnChildStarted() {
    if (_onStarted) return;
    _onStarted = true;
    events.onStarted.Raise();
}

void AnimationGroup::OnDestroy() { _subscriptions.clear(); }

void AnimationParallelGroup::Run() {
    Initialize();
    _onStarted = false;
    // Set before any child runs, since a child without a target completes inside its own Run. With
    // three children, one of them gone, the countdown starts at 2.
    _run = _count;
    // A child that is gone never completes: it is not waited for.
    for (const auto& child : animations)
        if (!child) --_run;
    if (_run <= 0) {
        events.onStarted.Raise();
        events.onComplete.Raise();
        return;
    }
    for (const auto& child : animations)
        if (AbstractRunnable* runnable = child.Get()) runnable->Run();
}

void AnimationParallelGroup::OnChildCompleted() {
    --_run;
    if (_run <= 0) events.onComplete.Raise();
}

void AnimationSequenceGroup::Run() {
    Initialize();
    _index = 0;
    _onStarted = false;
    if (_count == 0) {
        events.onStarted.Raise();
        events.onComplete.Raise();
        return;
    }
    RunNext();
}

void AnimationSequenceGroup::RunNext() {
    if (_index >= _count) {
        events.onComplete.Raise();
        return;
    }
    const auto& child = animations[static_cast<size_t>(_index)];
    // Advanced before the child runs: one that completes inside Run re-enters RunNext and must
    // find the following index.
    ++_index;
    if (AbstractRunnable* runnable = child.Get())
        runnable->Run();
    else
        RunNext();  // a child that is gone would otherwise stall the sequence
}

}  // namespace game
