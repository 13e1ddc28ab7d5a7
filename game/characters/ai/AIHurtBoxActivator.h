#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Ref.h"

namespace game {

class AICharacterAnimatorEventsView;
class AIHurtBoxView;

// Opens a monster's hurt boxes on its attack animation events: every attack event of a hurt
// box's clip names that hurt box by its string parameter.
class AIHurtBoxActivator : public engine::IDisposable {
public:
    // A repeated id keeps its first hurt box; the repeat is logged with `ownerName` and skipped.
    AIHurtBoxActivator(AICharacterAnimatorEventsView* animatorEvents,
                       const std::vector<engine::Ref<AIHurtBoxView>>& hurtBoxes,
                       const std::string& ownerName);

    void Dispose() override;

    // Triggers the hurt box the id names; an unknown id does nothing.
    void Activate(const std::string& id);

    bool IsMapped(const std::string& id) const { return _hurtBoxes.count(id) != 0; }
    size_t Count() const { return _hurtBoxes.size(); }

private:
    std::vector<engine::Subscription> _subscriptions;
    std::unordered_map<std::string, engine::Ref<AIHurtBoxView>> _hurtBoxes;
};

}  // namespace game
