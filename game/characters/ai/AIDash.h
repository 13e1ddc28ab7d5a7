#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/scene/Ref.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class AIAgentData;
class AIAttackItem;
class AICharacterAnimatorEventsView;
class CharacterController;
struct AttackCollection;

// Lunges a monster on its attack clips' "OnDash" events: the attack's dash, in the monster's
// own axes, is added to its velocity once, off the ground.
class AIDash : public engine::IDisposable {
public:
    // Ungrounding time of a dash, seconds.
    static constexpr float UngroundTime = 0.1f;

    // A repeated dash id keeps its first attack; the repeat is logged with `ownerName` and skipped.
    AIDash(CharacterController& controller, const AIAgentData* data, AICharacterAnimatorEventsView* events,
           const std::string& ownerName);

    void Dispose() override;

    // Dashes with the attack the id names; an unknown id does nothing.
    void OnDash(const std::string& id);

    bool IsMapped(const std::string& id) const { return _dashAttacks.count(id) != 0; }
    size_t Count() const { return _dashAttacks.size(); }

private:
    void Collect(const AttackCollection& collection, const std::string& ownerName);

    CharacterController& _controller;
    engine::Ref<engine::motor::CharacterMotor> _motor;
    std::vector<engine::Subscription> _subscriptions;
    std::unordered_map<std::string, std::shared_ptr<AIAttackItem>> _dashAttacks;
};

}  // namespace game
