/*
 * Adds an attack's dash velocity to a monster when its animation raises a dash event. The
 * constructor indexes the melee and range attacks by the ids in their clips, and OnDash looks the
 * id up at run time.
 */
#include "game/characters/ai/AIDash.h"

#include "engine/core/Log.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/scene/Transform.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimatorEventsView.h"
#include "game/characters/motor/CharacterController.h"

namespace game {

AIDash::AIDash(CharacterController& controller, const AIAgentData* data,
               AICharacterAnimatorEventsView* events, const std::string& ownerName)
    : _controller(controller), _motor(&controller.Motor()) {
    // Melee attacks are collected first, so a melee attack keeps an id that a range attack
    // repeats.
    if (data) {
        Collect(data->MeleeAttackCollection(), ownerName);
        Collect(data->RangeAttackCollection(), ownerName);
    }
    if (events) _subscriptions.push_back(events->OnDashEvent.Connect(this, &AIDash::OnDash));
}

void AIDash::Collect(const AttackCollection& collection, const std::string& ownerName) {
    for (const auto& ref : collection.Items()) {
        const std::shared_ptr<AIAttackItem>& item = ref.asset;
        const AIAnimationData* clip = item ? item->ClipData() : nullptr;
        if (!clip) continue;
        for (const auto& event : clip->Events()) {
            if (event.functionName != AICharacterAnimatorEventsView::DashEventName) continue;
            if (event.stringParameter.empty()) continue;
            // emplace leaves an existing entry alone. If attacks A and B both use "lunge", A stays
            // and B is logged; two "lunge" events in A's own clip compare equal and pass quietly.
            auto [it, added] = _dashAttacks.emplace(event.stringParameter, item);
            if (!added && it->second != item)
                engine::Log::Error("[AIDash] '" + ownerName + "': the dash id '" + event.stringParameter +
                                   "' names two attacks; '" + item->GetName() + "' is not bound to it");
        }
    }
}

void AIDash::Dispose() { _subscriptions.clear(); }

void AIDash::OnDash(const std::string& id) {
    auto it = _dashAttacks.find(id);
    if (it == _dashAttacks.end()) return;
    engine::motor::CharacterMotor* motor = _motor.Get();
    if (!motor) return;
    // Turns the dash from the monster's axes into world space, so it follows the facing at the
    // moment of the event.
    const engine::Vector3 dash = motor->GetTransform().TransformVector(it->second->Dash());
    // Ungrounds the motor for 0.1 s before the velocity goes in, so the dash begins off the
    // ground.
    motor->ForceUnground(UngroundTime);
    _controller.AddVelocity(dash);
}

}  // namespace game
