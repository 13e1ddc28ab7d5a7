#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// Sits on a monster's animated model and turns the animation controller's named events into
// the body's events: footsteps, taunts, dashes and the two kinds of attack (with the attack's
// or dash's id).
class AICharacterAnimatorEventsView : public engine::Component, public engine::anim::IAnimationEventReceiver {
public:
    static constexpr std::string_view FootstepEventName = "OnFootstep";
    static constexpr std::string_view TauntEventName = "OnTaunt";
    static constexpr std::string_view DashEventName = "OnDash";
    static constexpr std::string_view AttackMeleeEventName = "OnMeleeAttack";
    static constexpr std::string_view AttackRangeEventName = "OnRangeAttack";
    static constexpr std::array<std::string_view, 2> AttackEventNames{AttackMeleeEventName,
                                                                      AttackRangeEventName};

    ENGINE_FIELDS(AICharacterAnimatorEventsView)

    engine::Event<> OnFootstepEvent;
    engine::Event<> OnTauntEvent;
    engine::Event<const std::string&> OnDashEvent;
    engine::Event<const std::string&> OnRangeAttackEvent;
    engine::Event<const std::string&> OnMeleeAttackEvent;

    static bool IsAttackEventName(std::string_view functionName);

    void OnFootstep();
    void OnTaunt();
    void OnRangeAttack(const std::string& id);
    void OnMeleeAttack(const std::string& id);
    void OnDash(const std::string& id);

    bool ReceiveAnimationEvent(const engine::anim::AnimationEvent& event) override;
};

}  // namespace game
