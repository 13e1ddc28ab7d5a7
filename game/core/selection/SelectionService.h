#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/di/EntryPoints.h"
#include "engine/di/Lifetime.h"
#include "engine/render/HighlightManager.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace game {

// Outlines scene objects, for good or for a while. Timed outlines end on the game's scaled
// clock, so they do not run out while the game is paused.
class SelectionService final : public engine::di::ITickable, public engine::IDisposable {
public:
    using Inject = engine::di::Inject<engine::render::HighlightManager>;

    explicit SelectionService(std::shared_ptr<engine::render::HighlightManager> highlight);

    // Outlined until Deselect: an earlier end time is dropped.
    void Select(engine::Transform& target);
    // Outlined until the game time is `duration` seconds on (replacing an earlier end time).
    void Select(engine::Transform& target, float duration);
    void Deselect(engine::Transform& target);

    void Tick() override;
    void Dispose() override;

    // Targets whose outline is still to run out.
    std::size_t TimerCount() const { return _timers.size(); }

private:
    struct Timer {
        engine::Ref<engine::Transform> target;
        float endTime = 0.0f;
    };

    engine::render::HighlightManager* Highlight() const;

    std::shared_ptr<engine::render::HighlightManager> _highlight;
    std::unordered_map<const engine::Transform*, Timer> _timers;
    std::vector<const engine::Transform*> _removals;
};

}  // namespace game
