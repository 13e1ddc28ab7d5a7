/*
 * Builds small monsters in code for the tests, together with the clips, attacks and controller
 * they need. Clip and attack helpers fill an agent data object, `Monster` hangs that data on a
 * scene object, and `HurtBox` adds attack volumes below it. The monster is left without a
 * character: its motor stays off until a test constructs the view with a factory. Damage from the
 * hurt boxes ends in one recorder per world, where tests read it back. A monster must exist before
 * its hurt boxes, and its boxes before anything that reads the list of them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/nav/Seeker.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimatorEventsView.h"
#include "game/characters/ai/AICharacterView.h"
#include "game/characters/ai/AIHurtBoxView.h"
#include "game/core/presenters/IDamageSystem.h"
#include "game/core/units/UnitView.h"
#include "harness/PhysicsScene.h"

namespace monstertest {

using engine::Vector3;
using engine::anim::AnimationClip;
using engine::anim::AnimationEvent;

// Every hit the hurt boxes hand to the damage system.
struct RecordingDamage final : game::IDamageSystem {
    // The pointers are borrowed. A test compares them with units of its own scene, which must
    // still be alive if it wants to look inside.
    struct Hit {
        game::UnitView* attacker;
        game::UnitView* receiver;
        float amount;
    };
    std::vector<Hit> hits;
    // Only records the call, so a unit is never changed by it and the hits stay in the order they
    // came in.
    void Damage(game::UnitView* attacker, game::UnitView* receiver, float amount) override {
        hits.push_back({attacker, receiver, amount});
    }
};

// The events are taken by value and moved on, so a caller can pass a temporary list without a
// copy.
inline std::shared_ptr<AnimationClip> Clip(const std::string& name, float length = 1.0f,
                                           std::vector<AnimationEvent> events = {}) {
    return AnimationClip::Create(name, length, false, std::move(events));
}

// The shared monster controller in small: the eleven parameters, one state per placeholder
// clip, and a speed parameter for the first idle clip only.
inline std::shared_ptr<engine::anim::AnimatorController> SharedController(
    const std::vector<std::string>& placeholders = {"Idle_0", "Idle_1", "Moving_Walk_0", "Moving_Run_0",
                                                    "Attack_Melee_0", "Attack_Range_0"}) {
    using Type = engine::anim::AnimatorParameterType;
    auto controller = std::make_shared<engine::anim::AnimatorController>();
    // The last entry follows the naming rule for speed parameters, "ParamSpeed_" plus the motion
    // name, and starts at 1. The other motions have no such entry, which lets tests cover a clip
    // whose speed has nowhere to go.
    controller->parameters = {{"IdleState", Type::Int},
                              {"RangeAttackState", Type::Int},
                              {"MeleeAttackState", Type::Int},
                              {"TauntState", Type::Int},
                              {"SpeedValue", Type::Float},
                              {"IsIdle", Type::Bool},
                              {"DeadState", Type::Bool},
                              {"RangeAttackAction", Type::Trigger},
                              {"MeleeAttackAction", Type::Trigger},
                              {"HitAction", Type::Trigger},
                              {"TauntAction", Type::Trigger},
                              {"ParamSpeed_Idle_0", Type::Float, 1.0f}};
    // State and placeholder clip share one name. Overrides are looked up by that name, so "Idle_0"
    // finds the slot of the first idle clip.
    for (const std::string& name : placeholders) {
        engine::anim::AnimatorState state;
        state.name = name;
        state.clip.asset = Clip(name);
        controller->states.push_back(state);
    }
    // Comes last, when both the parameters and the states are complete.
    controller->Prepare();
    return controller;
}

// The speed is kept beside the clip and not in it; the animator tests expect it to arrive in the
// matching speed parameter.
inline std::shared_ptr<game::AIAnimationData> ClipData(const std::string& name, float length = 1.0f,
                                                       float speed = 1.0f,
                                                       std::vector<AnimationEvent> events = {}) {
    auto data = std::make_shared<game::AIAnimationData>();
    data->SetClip(Clip(name, length, std::move(events)));
    data->speed = speed;
    return data;
}

// Equal bounds give a fixed damage of 10 unless a test asks for a range. The clip gets its own
// name: "GuardSwipe" yields a clip called "GuardSwipeClip", which is what override checks must
// look for.
inline std::shared_ptr<game::AIAttackItem> Attack(const std::string& name, std::vector<AnimationEvent> events,
                                                  const Vector3& dash = {0.0f, 0.0f, 0.0f},
                                                  float minDamage = 10.0f, float maxDamage = 10.0f) {
    auto item = std::make_shared<game::AIAttackItem>();
    item->clip.asset = ClipData(name + "Clip", 1.0f, 1.0f, std::move(events));
    item->damage = {minDamage, maxDamage};
    item->dash = dash;
    return item;
}

inline void Add(game::AnimationCollection& collection, std::shared_ptr<game::AIAnimationData> clip) {
    // Values in braces are evaluated from left to right, so the name is read before the pointer is
    // moved away. As plain function arguments the two could run in either order and the name be
    // read through an empty pointer.
    collection.clips.push_back({clip->GetName(), std::move(clip)});
}

inline void Add(game::AttackCollection& collection, std::shared_ptr<game::AIAttackItem> item) {
    // Relies on the same left to right order as the overload for clips.
    collection.items.push_back({item->GetName(), std::move(item)});
}

// The arguments are reordered, since the struct begins with the time. The default of 0.5 is the
// middle of a clip of the default length 1.
inline AnimationEvent Event(const std::string& function, const std::string& parameter, float time = 0.5f) {
    return AnimationEvent{time, function, parameter};
}

// A monster built in code the way its template lays it out: motor, view, an animated model
// with the animation-event view, and the hurt boxes given.
struct MonsterWorld : harness::PhysicsApp {
    // The base class is constructed first, so the app is there when the floor is made. The
    // movement data must be set before the first monster takes it.
    MonsterWorld() {
        harness::Floor();
        movement = std::make_shared<game::CharacterControllerData>();
    }

    // Agent data and controller may both be null for tests that need no animation. The default
    // position starts the monster 1 cm above y 0.
    game::AICharacterView& Monster(const std::shared_ptr<game::AIAgentData>& agentData,
                                   const std::shared_ptr<engine::anim::AnimatorController>& controller,
                                   const std::string& name = "Monster",
                                   const Vector3& position = {0.0f, 0.01f, 0.0f}) {
        engine::GameObject& root = harness::Object(name, position);
        auto& motor = root.AddComponent<engine::motor::CharacterMotor>();
        // Kept off so that the body stands still until its character is built, which is what turns
        // the motor on.
        motor.SetEnabled(false);
        // Needed by `HurtBox`, which looks this component up on the root to name the attacker.
        root.AddComponent<game::UnitView>();
        auto& view = root.AddComponent<game::AICharacterView>();
        view.motor = &motor;
        view.seeker = &root.AddComponent<engine::nav::Seeker>();
        view.data.asset = movement;
        view.aiAgentData.asset = agentData;
        view.viewRoot = &engine::GameObject::Create("ViewRoot", &root.GetTransform()).GetTransform();
        engine::GameObject& model = engine::GameObject::Create("Model", &root.GetTransform());
        auto& animator = model.AddComponent<engine::anim::Animator>();
        // Without a controller the animator still exists, so the view has its part but there are
        // no states or parameters to drive.
        if (controller) animator.SetController(controller);
        view.animations = &animator;
        // Sits on the same object as the animator, one level below the root.
        view.animatorEvents = &model.AddComponent<game::AICharacterAnimatorEventsView>();
        return view;
    }

    // A disabled trigger box below the monster with the attack it opens for.
    game::AIHurtBoxView& HurtBox(game::AICharacterView& monster,
                                 const std::shared_ptr<game::AIAttackItem>& item,
                                 const std::string& name = "HurtBox") {
        engine::GameObject& object = engine::GameObject::Create(name, &monster.GetTransform());
        // One up and one ahead of the monster. With a size of 1 the box covers 0.5 to 1.5 in both
        // local y and local z.
        object.GetTransform().SetLocalPosition({0.0f, 1.0f, 1.0f});
        auto& box = object.AddComponent<engine::physics::BoxCollider>();
        box.SetSize({1.0f, 1.0f, 1.0f});
        box.SetTrigger(true);
        // Starts shut; triggering the hurt box opens it.
        box.SetEnabled(false);
        auto& hurtBox = object.AddComponent<game::AIHurtBoxView>();
        hurtBox.hurtbox = &box;
        // Becomes the attacker in the recorded hits and is also how a monster's own body can be
        // told from a victim.
        hurtBox.unitView = monster.GetGameObject().GetComponent<game::UnitView>();
        hurtBox.attackItem.asset = item;
        // Called after the fields are set. All hurt boxes of this world report to the same
        // recorder.
        hurtBox.Construct(damage);
        // The order of creation matters when two boxes claim one attack id: the activator test
        // expects the earlier box to open.
        monster.hurtBoxes.emplace_back(&hurtBox);
        return hurtBox;
    }

    // Shared by the monsters of one world, so a change to it reaches all of them.
    std::shared_ptr<game::CharacterControllerData> movement;
    // Initialised in place and therefore ready before a hurt box can be constructed with it.
    std::shared_ptr<RecordingDamage> damage = std::make_shared<RecordingDamage>();
};

}  // namespace monstertest
