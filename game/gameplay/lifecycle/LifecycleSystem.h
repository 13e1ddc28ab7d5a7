#pragma once

#include <memory>
#include <vector>

#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "game/core/utils/IOrderedFinishTickable.h"
#include "game/core/utils/IOrderedPostLateTickable.h"

namespace game {

// The game scope's one post-late entry point: it runs the ordered post-late ticks, then the
// finish ticks, each in registration order, so that work that must follow the frame's final
// character pose (the camera rig, the interaction ray) runs before the camera brain moves.
// A member that throws ends the pass of that frame (the rest of its list and, from the first
// list, all of the second); the exception goes on to the container, and the next frame starts
// the pass again.
class LifecycleSystem final : public engine::di::IPostLateTickable {
public:
    using Inject = engine::di::Inject<std::vector<std::shared_ptr<IOrderedPostLateTickable>>,
                                      std::vector<std::shared_ptr<IOrderedFinishTickable>>>;

    LifecycleSystem(std::vector<std::shared_ptr<IOrderedPostLateTickable>> orderedPostLateTickables,
                    std::vector<std::shared_ptr<IOrderedFinishTickable>> orderedFinishTickables)
        : _orderedPostLateTickables(std::move(orderedPostLateTickables)),
          _orderedFinishTickables(std::move(orderedFinishTickables)) {}

    void PostLateTick() override {
        for (const auto& tickable : _orderedPostLateTickables) tickable->PostLateTick();
        for (const auto& tickable : _orderedFinishTickables) tickable->FinishTick();
    }

private:
    std::vector<std::shared_ptr<IOrderedPostLateTickable>> _orderedPostLateTickables;
    std::vector<std::shared_ptr<IOrderedFinishTickable>> _orderedFinishTickables;
};

}  // namespace game
