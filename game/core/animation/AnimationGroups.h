#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/scene/Ref.h"
#include "game/core/animation/AbstractRunnable.h"

namespace game {

// Children of a group, and the group's subscriptions to their events (made on first use).
class AnimationGroup : public AbstractRunnable {
public:
    std::vector<engine::Ref<AbstractRunnable>> animations;

    void SetStartState() override;
    void SetFinishState() override;
    void Stop() override;

    ENGINE_FIELDS_DERIVED(AnimationGroup, AbstractRunnable, animations)

protected:
    void Initialize();
    virtual void OnChildStarted();
    virtual void OnChildCompleted() = 0;
    void OnDestroy() override;

    bool _initialized = false;
    int32_t _count = 0;
    bool _onStarted = false;

private:
    std::vector<engine::Subscription> _subscriptions;
};

// Runs every child at once; completes when as many completions as children have come in.
class AnimationParallelGroup : public AnimationGroup {
public:
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationParallelGroup, AnimationGroup)

protected:
    void OnChildCompleted() override;

private:
    int32_t _run = 0;
};

// Runs the children one after the other, each from the completion of the one before.
class AnimationSequenceGroup : public AnimationGroup {
public:
    void Run() override;

    ENGINE_FIELDS_DERIVED(AnimationSequenceGroup, AnimationGroup)

protected:
    void OnChildCompleted() override { RunNext(); }

private:
    void RunNext();

    int32_t _index = 0;
};

}  // namespace game
