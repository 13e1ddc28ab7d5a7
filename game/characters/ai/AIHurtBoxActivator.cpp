/*
 * Routes attack animation events to the hurt boxes they open. The constructor builds a map from
 * event id to hurt box out of each box's attack clip, then subscribes one handler to both melee
 * and range events.
 */
#include "game/characters/ai/AIHurtBoxActivator.h"

#include "engine/core/Log.h"
#include "game/characters/ai/AICharacterAnimatorEventsView.h"
#include "game/characters/ai/AIHurtBoxView.h"

namespace game {

AIHurtBoxActivator::AIHurtBoxActivator(AICharacterAnimatorEventsView* animatorEvents,
                                       const std::vector<engine::Ref<AIHurtBoxView>>& hurtBoxes,
                                       const std::string& ownerName) {
    for (const auto& ref : hurtBoxes) {
        AIHurtBoxView* hurtBox = ref.Get();
        const AIAttackItem* item = hurtBox ? hurtBox->GetAttackItem() : nullptr;
        const AIAnimationData* clip = item ? item->ClipData() : nullptr;
        // A missing hurt box, attack item or clip contributes no ids and is skipped without a log.
        if (!clip) continue;
        for (const auto& event : clip->Events()) {
            if (!AICharacterAnimatorEventsView::IsAttackEventName(event.functionName)) continue;
            auto [it, added] = _hurtBoxes.emplace(event.stringParameter, ref);
            // One clip may raise the same id several times for its own hurt box; only a different
            // box claiming a taken id is reported.
            if (!added && it->second.Get() != hurtBox)
                engine::Log::Error("[AIHurtBoxActivator] '" + ownerName + "': the attack id '" +
                                   event.stringParameter + "' names two hurt boxes; '" + hurtBox->GetName() +
                                   "' is not bound to it");
        }
    }
    if (!animatorEvents) return;
    // Both kinds of attack share one id space, so an id opens the same box whichever event carries
    // it.
    _subscriptions.push_back(animatorEvents->OnMeleeAttackEvent.Connect(this, &AIHurtBoxActivator::Activate));
    _subscriptions.push_back(animatorEvents->OnRangeAttackEvent.Connect(this, &AIHurtBoxActivator::Activate));
}

void AIHurtBoxActivator::Dispose() { _subscriptions.clear(); }

void AIHurtBoxActivator::Activate(const std::string& id) {
    auto it = _hurtBoxes.find(id);
    if (it == _hurtBoxes.end()) return;
    // The map stores a Ref, so a hurt box that no longer resolves is passed over.
    if (AIHurtBoxView* hurtBox = it->second.Get()) hurtBox->Trigger();
}

}  // namespace game
