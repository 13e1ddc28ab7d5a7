/*
 * Assembles a player body for tests out of the game's motor, casts, states and controller, with
 * input that the test scripts. A test sets the fields of Body's input and calls Frame, which
 * passes them to the controller and then steps the application. Results are read back from the
 * current state, the motor and the public states of TestCharacterType. The scene objects are held
 * by reference, so a physics scene must exist before a Body is made and must outlast its use.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/scene/GameObject.h"
#include "game/characters/motor/AbstractCharacterType.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/motor/ClimbingState.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/motor/DeadState.h"
#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/IStateInput.h"
#include "game/characters/motor/MovableLooker.h"
#include "game/characters/motor/PlayerStateTransitions.h"
#include "game/characters/motor/StateMachine.h"
#include "game/characters/motor/SwimmingState.h"
#include "harness/PhysicsScene.h"

namespace bodytest {

using engine::Quaternion;
using engine::Vector3;
using engine::motor::CharacterMotor;
namespace vec = engine::vec;

// One frame of input, set by the test. Presses (Down, Up, Interact) last one frame.
struct FakeInput final : game::IStateInput {
    bool interact = false, jumpDown = false, jumpHeld = false, crouchDown = false, crouchUp = false,
         crouchHeld = false, sprintHeld = false;
    Vector3 move{0.0f, 0.0f, 0.0f};
    Vector3 look{0.0f, 0.0f, 0.0f};
    float ladderAxis = 0.0f;

    bool Interact() const override { return interact; }
    bool JumpDown() const override { return jumpDown; }
    bool JumpHeld() const override { return jumpHeld; }
    bool CrouchDown() const override { return crouchDown; }
    bool CrouchUp() const override { return crouchUp; }
    bool CrouchHeld() const override { return crouchHeld; }
    bool SprintHeld() const override { return sprintHeld; }
    // Both versions ignore their argument and return the stored vectors, so a test's move and look
    // are used as they stand, whatever the body's orientation.
    game::MovingData CalculateGroundedVectors(const Vector3&) const override { return {move, look}; }
    game::MovingData CalculateUngroundedVectors(const Vector3&) const override { return {move, look}; }
    float CalculateLadderAxis(const Vector3&) const override { return ladderAxis; }

    // Held buttons, move, look and the ladder axis stay set until the test changes them.
    void EndFrame() { interact = jumpDown = crouchDown = crouchUp = false; }
};

// The states of a player body and its machine, with the player's transition table.
class TestCharacterType final : public game::AbstractCharacterType {
public:
    TestCharacterType(CharacterMotor& motor, game::CharacterCasts& casts,
                      const game::CharacterControllerData& data, engine::Transform& viewRoot,
                      engine::Transform& swimmingReference)
        : looker(viewRoot, motor, data),
          standing(motor, looker, data, casts),
          swimming(motor, looker, data, casts, swimmingReference),
          climbing(motor, data, casts),
          dead(motor, looker),
          machine(standing) {
        StateMachine = &machine;
        // The machine is the last member and starts in standing, so the states are built before it
        // exists and get it here, not through their constructors.
        standing.SetContext(machine);
        swimming.SetContext(machine);
        climbing.SetContext(machine);
        dead.SetContext(machine);
        game::InstallPlayerStateTransitions(standing, swimming, climbing);
    }

    // Members are built in this order, whatever the initialiser list says: looker is handed to
    // three of the states and standing to the machine, so they must come first.
    game::MovableLooker looker;
    game::DefaultState standing;
    game::SwimmingState swimming;
    game::ClimbingState climbing;
    game::DeadState dead;
    game::StateMachine machine;
};

// Water sits on layer 4 and the body records triggers on layers 4 and 5.
constexpr int32_t WaterLayer = 4;
constexpr int32_t ZoneLayer = 5;

inline game::CharacterControllerData DefaultData() {
    game::CharacterControllerData data;
    data.waterLayer = engine::physics::LayerBit(WaterLayer);
    data.triggerLayer = engine::physics::LayerBit(WaterLayer) | engine::physics::LayerBit(ZoneLayer);
    return data;
}

// A body assembled in the order the game's bodies are: events, casts, character type,
// controller. Its swimming reference sits 1.2 above its origin.
struct Body {
    Body(const Vector3& position, const game::CharacterControllerData& tuning)
        : object(harness::Object("Body", position)),
          motor(object.AddComponent<CharacterMotor>()),
          viewRoot(engine::GameObject::Create("ViewRoot", &object.GetTransform()).GetTransform()),
          reference(engine::GameObject::Create("SwimmingReference", &object.GetTransform()).GetTransform()),
          casts(motor, tuning),
          type(motor, casts, tuning, viewRoot, reference),
          controller(type, events, casts, motor) {
        reference.SetLocalPosition({0.0f, 1.2f, 0.0f});
    }

    // Hands this frame's input to the controller, then runs the frame.
    void Frame(engine::Application& app, int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The presses are cleared before the step, so only what SetInputs takes in before it
            // returns counts. With a count of 5, a press reaches the controller on the first frame
            // alone, while held input reaches it on all five.
            controller.SetInputs(input);
            input.EndFrame();
            app.Step();
        }
    }

    game::Machine::AbstractState* State() const { return type.machine.State(); }
    Vector3 Position() const { return motor.TransientPosition(); }

    engine::GameObject& object;
    CharacterMotor& motor;
    engine::Transform& viewRoot;
    engine::Transform& reference;
    // Events, casts and type are declared ahead of the controller because its constructor receives
    // them; moving it up would hand it objects that are not built yet.
    game::ControllerEvents events;
    game::CharacterCasts casts;
    TestCharacterType type;
    game::CharacterController controller;
    FakeInput input;
};

// Height of the body's origin when it stands on a surface at top. The motor keeps a gap of its
// skin width, so Resting(3.5f) is 3.5 plus that width.
constexpr float Resting(float top = 0.0f) { return top + CharacterMotor::SkinWidth; }

}  // namespace bodytest
