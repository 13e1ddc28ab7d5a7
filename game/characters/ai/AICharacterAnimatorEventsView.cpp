/*
 * Routes a named animation event through a fixed table to a handler method, which raises the
 * matching event for listeners and passes on the id where there is one.
 */
#include "game/characters/ai/AICharacterAnimatorEventsView.h"

#include <algorithm>

namespace game {

// Compares whole names and case matters. Only the melee and range attack names match; a dash does
// not count as an attack.
bool AICharacterAnimatorEventsView::IsAttackEventName(std::string_view functionName) {
    return std::find(AttackEventNames.begin(), AttackEventNames.end(), functionName) !=
           AttackEventNames.end();
}

void AICharacterAnimatorEventsView::OnFootstep() { OnFootstepEvent.Raise(); }

void AICharacterAnimatorEventsView::OnTaunt() { OnTauntEvent.Raise(); }

void AICharacterAnimatorEventsView::OnRangeAttack(const std::string& id) { OnRangeAttackEvent.Raise(id); }

void AICharacterAnimatorEventsView::OnMeleeAttack(const std::string& id) { OnMeleeAttackEvent.Raise(id); }

void AICharacterAnimatorEventsView::OnDash(const std::string& id) { OnDashEvent.Raise(id); }

bool AICharacterAnimatorEventsView::ReceiveAnimationEvent(const engine::anim::AnimationEvent& event) {
    using Self = AICharacterAnimatorEventsView;
    // Handlers with and without an id share this table. A new animation event needs a row here as
    // well as its method.
    static constexpr std::array handlers{
        engine::anim::Handler(FootstepEventName, &Self::OnFootstep),
        engine::anim::Handler(TauntEventName, &Self::OnTaunt),
        engine::anim::Handler(DashEventName, &Self::OnDash),
        engine::anim::Handler(AttackMeleeEventName, &Self::OnMeleeAttack),
        engine::anim::Handler(AttackRangeEventName, &Self::OnRangeAttack),
    };
    return engine::anim::Dispatch(*this, handlers, event);
}

}  // namespace game
