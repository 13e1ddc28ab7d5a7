#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Ref.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// Runs its runnable whenever its object is enabled, and stops it when disabled.
class AnimationStarter : public engine::Component {
public:
    engine::Ref<AbstractRunnable> runnable;

    ENGINE_FIELDS(AnimationStarter, runnable)

protected:
    void OnEnable() override {
        if (auto* r = runnable.Get()) r->Run();
    }
    void OnDisable() override {
        if (auto* r = runnable.Get()) r->Stop();
    }
};

class AnimationsShorts {
public:
    // Runs the runnable where it can be seen; an inactive one gets its finish state at once.
    static void RunOrForce(AbstractRunnable& runnable);
};

// Waits for a set of runnables to complete before running one more runnable or a callback.
class AnimationsWaitGroup {
public:
    explicit AnimationsWaitGroup(std::vector<engine::Ref<AbstractRunnable>> animations);

    void Subscribe();
    void Unsubscribe();
    void Run(AbstractRunnable& runnable);
    void RunAfterAll(AbstractRunnable& runnable);
    void RunAfterAll(std::function<void()> callback);

    int32_t Count() const { return _count; }

private:
    void OnComplete();

    std::vector<engine::Ref<AbstractRunnable>> _animations;
    std::vector<engine::Subscription> _subscriptions;
    int32_t _count = 0;
    engine::Ref<AbstractRunnable> _bufferedAnimation;
    std::function<void()> _onComplete;
};

}  // namespace game
