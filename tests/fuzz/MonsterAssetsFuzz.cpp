/*
 * Loads the input text as either an agent tuning or a monster template and, if a body with a
 * character comes out of it, plays that body for 24 frames while checking its state. The first
 * byte picks the route, the second steers the play, and the rest is the asset text. One route
 * hangs the tuning on a body built by hand. The other instantiates the template and injects it
 * through a container. Each input gets a new application, while the asset folder is shared by the
 * whole process and its fuzzed file is written just before the load.
 */
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetException.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/app/GameTypes.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"
#include "game/characters/ai/AICharacterView.h"
#include "game/characters/ai/IAICharacter.h"
#include "game/core/presenters/IDamageSystem.h"
#include "game/gameplay/ai/animation/AIAnimation.h"
#include "tests/fuzz/AssetFuzzSupport.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Lets the container resolve the damage service a template's components may ask for. Hits are
// dropped, so neither unit pointer is ever followed.
struct NoDamage final : game::IDamageSystem {
    void Damage(game::UnitView*, game::UnitView*, float) override {}
};

// Both pointers refer to string literals, so the table owns nothing and stays valid for the whole
// process.
struct Companion {
    const char* address;
    const char* text;
};
// What a fuzzed agent tuning or monster template may refer to: a shared controller with two
// placeholders, a clip with attack and dash events, its animation data and an attack.
const Companion kCompanions[] = {
    {"data/clips/Idle_0", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true}})"},
    {"data/clips/Attack_Melee_0", R"({"type": "AnimationClip", "fields": {"length": 1}})"},
    {"data/clips/Swipe", R"({"type": "AnimationClip", "fields": {"length": 0.5, "events": [
        {"time": 0.1, "functionName": "OnDash", "stringParameter": "d"},
        {"time": 0.2, "functionName": "OnMeleeAttack", "stringParameter": "a"},
        {"time": 0.3, "functionName": "OnFootstep"}]}})"},
    {"data/anim/Shared", R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "MeleeAttackAction", "type": 3}, {"name": "ParamSpeed_Idle_0"}],
        "defaultState": "Idle_0",
        "states": [{"name": "Idle_0", "clip": "data/clips/Idle_0", "speedParameter": "ParamSpeed_Idle_0"},
                   {"name": "Attack_Melee_0", "clip": "data/clips/Attack_Melee_0",
                    "transitions": [{"destination": "Idle_0", "hasExitTime": true}]}],
        "anyStateTransitions": [{"destination": "Attack_Melee_0",
                                 "conditions": [{"parameter": "MeleeAttackAction", "mode": 0}]}]}})"},
    {"data/ai/Swipe",
     R"({"type": "AIAnimationData", "fields": {"clip": "data/clips/Swipe", "speed": 1.5, "duration": 0.5}})"},
    {"data/ai/SwipeAttack",
     R"({"type": "AIAttackItem", "fields": {"clip": "data/ai/Swipe", "damage": {"min": 1, "max": 2}, "dash": [0, 0, 2]}})"},
    {"data/ai/Agent", R"({"type": "AIAgentData", "fields": {
        "meleeAttackCollection": {"items": ["data/ai/SwipeAttack", "data/ai/SwipeAttack"], "order": 0},
        "idleAnimationCollection": {"clips": ["data/ai/Swipe"], "order": 1}}})"},
    {"data/Movement", R"({"type": "CharacterControllerData", "fields": {}})"},
};

// Built on the first call and then reused, so the companions are handed over once, while the
// fuzzed file beside them is rewritten by each input.
const fuzz::AssetFolder& Folder() {
    static const fuzz::AssetFolder folder("game_monster_fuzz", kCompanions);
    return folder;
}

// The game's types are registered and the root is set before anything loads, because the asset
// texts name their types and refer to each other by address.
struct FuzzApp {
    FuzzApp() {
        engine::ApplicationSettings settings;
        // The 24 steps of Play add up to 24 * 0.05 = 1.2, more than the length of the longest
        // companion clip, which is 1.
        settings.frameTime = 0.05f;
        app = std::make_unique<engine::Application>(settings);
        app->SetLogSink(std::make_shared<fuzz::SilentLog>());
        app->MakeCurrent();
        game::RegisterGameTypes(app->Module<engine::TypeRegistry>());
        app->Module<engine::AssetDatabase>().SetRoot(Folder().Root());
        app->Module<engine::SceneManager>().CreateScene("Fuzz");
    }
    engine::AssetDatabase& Db() { return app->Module<engine::AssetDatabase>(); }

    // Held by pointer because the settings have to be filled in before the application is
    // constructed.
    std::unique_ptr<engine::Application> app;
};

// Wraps a routine in an outer coroutine, so the host runs it as a nested one. The parameter is
// taken by value and therefore lives in the coroutine's own frame until the wait is over.
engine::Routine Await(engine::Routine routine) { co_await routine; }

// Plays a built body: attacks, dashes and footsteps of every id its data names, the move state
// driven by the motor, and the agent's variant choices with their waits.
void Play(FuzzApp& f, game::AICharacterView& view, uint8_t script, const std::string& text) {
    // For a body from Monster this tests that Construct made a character. The template route has
    // already filtered out views without one.
    FUZZ_CHECK(view.HasCharacter(),
               "a body with its parts got no character\n  input: " + fuzz::Hex(text, 256));
    // FUZZ_VERBOSE=1 shows which seeds reach a playing body, to check that a "valid" seed still is.
    if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "  playing the body %s\n", view.GetName().c_str());
    game::AICharacterAnimator& animator = view.GetAnimator();
    const game::AIAgentData* data = view.AiAgentData();
    auto& host = view.GetGameObject().AddComponent<engine::RoutineHost>();
    // Local to this function, though the routines it starts may still be waiting at the end. Both
    // routes call Play as their last act, so no frame is stepped once this object is gone.
    std::unique_ptr<game::AIAnimation> animation;
    if (data) animation = std::make_unique<game::AIAnimation>(animator, *data);
    for (int frame = 0; frame < 24; ++frame) {
        // The script byte only shifts where the cycle begins: 3 gives 3, 4, 0, 1, 2 and so on.
        // Choice 4 starts nothing, and 24 frames reach every choice at least four times.
        const int choice = (script + frame) % 5;
        // Without agent data there is no animation object, and only the direct events below are
        // played. A routine is started whether or not an earlier one has finished, so attacks and
        // taunts may overlap.
        if (animation && choice == 0) host.StartRoutine(Await(animation->TriggerMeleeAttack()));
        if (animation && choice == 1) host.StartRoutine(Await(animation->TriggerRangeAttack()));
        if (animation && choice == 2) host.StartRoutine(Await(animation->TriggerTaunt()));
        if (animation && choice == 3) animation->SetNextIdleState();
        // These calls come on top of whatever the clips raise, so the handlers also hear events
        // while no attack is playing. The ids "d" and "a" are the ones the Swipe clip carries, and
        // the empty id stands for an event without a name.
        if (game::AICharacterAnimatorEventsView* events = view.AnimatorEvents()) {
            events->OnDash(frame % 2 ? "d" : "");
            events->OnMeleeAttack("a");
            events->OnRangeAttack("");
            events->OnFootstep();
            events->OnTaunt();
        }
        f.app->Step();
        const int32_t move = animator.GetMoveState();
        FUZZ_CHECK(move >= 0 && move <= 2, "a move state out of range\n  input: " + fuzz::Hex(text, 256));
        if (engine::motor::CharacterMotor* motor = view.Motor()) {
            // A NaN or an infinity that the input brings into the movement would show up here, in
            // the frame where it reaches the position.
            const engine::Vector3 p = motor->TransientPosition();
            FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z),
                       "the body left the finite world\n  input: " + fuzz::Hex(text, 256));
        }
    }
}

// Fills in the motor, the movement data and the view root, the parts without which a body is
// refused, and sets every field before the caller runs Construct. A null agent is not ruled out
// here, as Play copes with a view that has no agent data. The caller gets a reference and does not
// own the view.
game::AICharacterView& Monster(FuzzApp& f, const std::shared_ptr<game::AIAgentData>& data) {
    engine::GameObject& root = engine::GameObject::Create("Monster");
    auto& motor = root.AddComponent<engine::motor::CharacterMotor>();
    motor.SetEnabled(false);
    auto& view = root.AddComponent<game::AICharacterView>();
    view.motor = &motor;
    view.data.asset = f.Db().LoadDataAsset<game::CharacterControllerData>("data/Movement");
    view.aiAgentData.asset = data;
    view.viewRoot = &engine::GameObject::Create("ViewRoot", &root.GetTransform()).GetTransform();
    engine::GameObject& model = engine::GameObject::Create("Model", &root.GetTransform());
    auto& animator = model.AddComponent<engine::anim::Animator>();
    animator.SetController(f.Db().LoadDataAsset<engine::anim::AnimatorController>("data/anim/Shared"));
    view.animations = &animator;
    view.animatorEvents = &model.AddComponent<game::AICharacterAnimatorEventsView>();
    return view;
}

}  // namespace

// A refused asset is a normal outcome and ends the input with 0. Only a failed check or an
// exception that leaves this function counts against the code under test.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t mode = steer.Byte();
    const uint8_t script = steer.Byte();
    const std::string text = steer.Rest();
    // Makes the static folder before the application, whose constructor already needs its root.
    Folder();
    FuzzApp f;
    // One factory serves both routes: passed straight to Construct, or registered under its
    // interface for injection.
    auto factory = std::make_shared<game::AICharacterSinglePlayerFactory>(nullptr, nullptr);
    // Only the lowest bit matters, so a seed can begin with a readable digit: '0' is 48 and takes
    // the tuning route, '1' is 49 and takes the template route.
    if (mode % 2 == 0) {
        // The agent's tuning of a monster kind.
        Folder().Write("data/Fuzz", text);
        std::shared_ptr<game::AIAgentData> agent;
        if (!fuzz::AttemptLoad("agent data", text,
                               [&] { agent = f.Db().LoadDataAsset<game::AIAgentData>("data/Fuzz"); }))
            return 0;
        // Runs outside the guarded load. Monster reads only fixed companion files, so an exception
        // there is a real failure and not a refused input.
        game::AICharacterView& view = Monster(f, agent);
        view.Construct(*factory);
        Play(f, view, script, text);
    } else {
        // A monster template, injected as a game scope injects its scene.
        Folder().Write("templates/Fuzz", text);
        std::shared_ptr<const engine::Template> source;
        if (!fuzz::AttemptLoad("monster template", text,
                               [&] { source = f.Db().LoadTemplate("templates/Fuzz"); }))
            return 0;
        engine::di::ContainerBuilder builder;
        builder.RegisterInstance<game::IAICharacterFactory>(factory);
        builder.RegisterInstance<game::IDamageSystem>(std::make_shared<NoDamage>());
        auto container = builder.Build();
        // Stands before the try block on purpose of scope: a template that loaded has to
        // instantiate, and an exception from here is not swallowed by the handlers below.
        engine::GameObject& object = engine::assets::InstantiateTemplate(*source, {});
        try {
            container->InjectGameObject(object);
        } catch (const engine::NullReferenceException&) {
            // A body missing its motor, movement data or view root is refused by name.
            return 0;
        } catch (const std::exception& e) {
            // Other components of the template may need services this scope does not offer.
            if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "  injection: %s\n", e.what());
            return 0;
        }
        // A template may hold no monster at all, so a missing view or character passes quietly
        // here, whereas Play would report it. At most one view per template is played.
        if (game::AICharacterView* view = object.GetComponentInChildren<game::AICharacterView>())
            if (view->HasCharacter()) Play(f, *view, script, text);
    }
    return 0;
}
