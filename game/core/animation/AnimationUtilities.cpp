/*
 * Decides when runnables run: at once, not at all in favour of the finish state, or after others
 * are done. The wait group's count rises in its Run and falls with each onComplete of the
 * runnables it subscribed to, so Subscribe has to come before the runs it should see finish.
 */
#include "game/core/animation/AnimationUtilities.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace game {

void AnimationsShorts::RunOrForce(AbstractRunnable& runnable) {
    if (runnable.GetGameObject().ActiveInHierarchy())
        runnable.Run();
    else
        runnable.SetFinishState();
}

AnimationsWaitGroup::AnimationsWaitGroup(std::vector<engine::Ref<AbstractRunnable>> animations)
    : _animations(std::move(animations)) {}

void AnimationsWaitGroup::Subscribe() {
    for (const auto& animation : _animations)
        if (AbstractRunnable* runnable = animation.Get())
            _subscriptions.push_back(
                runnable->Events().onComplete.Connect(this, &AnimationsWaitGroup::OnComplete));
}

void AnimationsWaitGroup::Unsubscribe() { _subscriptions.clear(); }

void AnimationsWaitGroup::Run(AbstractRunnable& runnable) {
    // Counted first, since a runnable with nothing to animate can complete inside the call.
    ++_count;
    runnable.Run();
}

void AnimationsWaitGroup::RunAfterAll(AbstractRunnable& runnable) {
    if (_bufferedAnimation) return;
    if (_count <= 0)
        runnable.Run();
    else
        _bufferedAnimation = &runnable;
}

void AnimationsWaitGroup::RunAfterAll(std::function<void()> callback) {
    if (_onComplete) return;
    if (_count > 0)
        _onComplete = std::move(callback);
    else if (callback)
        callback();
}

void AnimationsWaitGroup::OnComplete() {
    _count = std::max(_count - 1, 0);
    if (_count != 0) return;
    // Emptied before the call, so a callback that starts further runs can register the next one.
    if (auto callback = std::exchange(_onComplete, nullptr)) callback();
    if (AbstractRunnable* buffered = _bufferedAnimation.Get()) {
        _bufferedAnimation = nullptr;
        buffered->Run();
    }
}

}  // namespace game
