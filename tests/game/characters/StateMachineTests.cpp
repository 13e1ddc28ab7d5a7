/*
 * Checks how the state machine switches states and how a character type forwards calls to the
 * current one. Recording states write their entries, exits and work into one shared log, and the
 * tests compare that log as a whole, so a missing, extra or misplaced call fails. The hooks are
 * called directly, with no physics running. Building a machine already enters its default state,
 * so tests that look at later calls clear the log first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BodyFixture.h"
#include "game/characters/motor/AbstractCharacterType.h"
#include "game/characters/motor/AbstractState.h"
#include "game/characters/motor/StateMachine.h"

namespace {

using game::Machine::AbstractState;
using Log = std::vector<std::string>;

// Declared ahead because Recording calls it, while its body needs the complete Recording type for
// the cast.
std::string NameOf(AbstractState* state);

// Notes its entries and exits, and, like the concrete states, does its own work after the
// base transitions only while still active.
class Recording final : public AbstractState {
public:
    Recording(std::string n, Log& l) : name(std::move(n)), log(l) {}
    std::string name;
    Log& log;
    float maxSpeed = 1.0f;
    std::string machineStateAtEntry;

    float GetMaxSpeed() override { return maxSpeed; }
    game::CharacterState GetState() override { return game::CharacterState::Standing; }
    void OnEnterState(AbstractState* previous) override {
        // Read before the base class handles the entry, to catch which state the machine reports
        // in the middle of a transition. Without a machine the name is "none".
        machineStateAtEntry = NameOf(StateMachine ? StateMachine->State() : nullptr);
        log.push_back(name + " enters from " + NameOf(previous));
        AbstractState::OnEnterState(previous);
    }
    void OnExitState(AbstractState* next) override {
        log.push_back(name + " exits to " + NameOf(next));
        AbstractState::OnExitState(next);
    }
    void BeforeCharacterUpdate(float deltaTime) override {
        AbstractState::BeforeCharacterUpdate(deltaTime);
        if (IsActive()) log.push_back(name + " works");
    }
    void AddVelocity(const engine::Vector3& v) override {
        log.push_back(name + " adds " + std::to_string(v.x));
    }
};

// Gives "none" for a null state, as on the first transition, and "?" for a state that is not a
// Recording.
std::string NameOf(AbstractState* state) {
    if (!state) return "none";
    auto* recording = dynamic_cast<Recording*>(state);
    return recording ? recording->name : "?";
}

class Machines : public ::testing::Test {
protected:
    // Declared before the states, which keep a reference to it, so it is also destroyed after
    // them.
    Log log;
    Recording a{"a", log}, b{"b", log};
};

TEST_F(Machines, TheFirstTransitionEntersTheDefaultStateFromNone) {
    int raised = 0;
    // Connected before the machine is built, because the constructor makes the first transition.
    auto subscription = a.OnEnterStateEvent.Connect([&] { ++raised; });
    game::StateMachine machine(a);
    EXPECT_EQ(log, (Log{"a enters from none"}));
    EXPECT_EQ(machine.State(), &a);
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(a.StateMachine, &machine);
    EXPECT_EQ(raised, 1);
}

TEST_F(Machines, ATransitionExitsThenEntersThenSwitches) {
    game::StateMachine machine(a);
    log.clear();
    machine.TransitionTo(b);
    EXPECT_EQ(log, (Log{"a exits to b", "b enters from a"}));
    EXPECT_EQ(b.machineStateAtEntry, "a") << "the machine still shows the old state while the new one enters";
    EXPECT_EQ(machine.State(), &b);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
}

TEST_F(Machines, TransitioningToTheCurrentStateRunsItsExitAndEntryAgain) {
    int raised = 0;
    game::StateMachine machine(a);
    // Connected after the machine is built, so the one call counted is the re-entry and not the
    // first entry.
    auto subscription = a.OnEnterStateEvent.Connect([&] { ++raised; });
    log.clear();
    machine.TransitionTo(a);
    EXPECT_EQ(log, (Log{"a exits to a", "a enters from a"}));
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(raised, 1);
}

TEST_F(Machines, TheFirstTransitionThatSwitchesWinsAndTheLeftStateDoesNoMore) {
    game::StateMachine machine(a);
    Log asked;
    // A transition returns whether it switched: false lets the next one be asked, true ends the
    // walk. Here the second switches to b, so the third is never reached.
    a.AddBeforeUpdateTransition([&] {
        asked.push_back("first");
        return false;
    });
    a.AddBeforeUpdateTransition([&] {
        asked.push_back("second");
        machine.TransitionTo(b);
        return true;
    });
    a.AddBeforeUpdateTransition([&] {
        asked.push_back("third");
        return true;
    });
    log.clear();
    // The call was made on a, which is no longer active when its transitions are done, so it logs
    // no work. The new state b does its work at the next call made on it.
    a.BeforeCharacterUpdate(0.02f);
    EXPECT_EQ(asked, (Log{"first", "second"}));
    EXPECT_EQ(log, (Log{"a exits to b", "b enters from a"})) << "neither a's work nor b's in that call";
    log.clear();
    b.BeforeCharacterUpdate(0.02f);
    EXPECT_EQ(log, (Log{"b works"}));
}

TEST_F(Machines, InputAndAfterUpdateTransitionsAreWalkedTheSameWay) {
    game::StateMachine machine(a);
    bodytest::FakeInput input;
    input.jumpDown = true;
    bool sawJump = false;
    int afterCalls = 0;
    a.AddInputTransition([&](game::IStateInput& in) {
        sawJump = in.JumpDown();
        return false;
    });
    a.AddAfterUpdateTransition([&] {
        ++afterCalls;
        machine.TransitionTo(b);
        return true;
    });
    // Were this one asked too, the count would be 2. That it stays at 1 shows the walk stopped at
    // the first switch.
    a.AddAfterUpdateTransition([&] { return ++afterCalls > 0; });
    a.SetInputs(input);
    EXPECT_TRUE(sawJump);
    a.AfterCharacterUpdate(0.02f);
    EXPECT_EQ(afterCalls, 1);
    EXPECT_EQ(machine.State(), &b);
}

TEST_F(Machines, ACharacterTypePassesEverythingToTheCurrentState) {
    struct Type final : game::AbstractCharacterType {};
    Type type;
    EXPECT_EQ(type.GetMaxSpeed(), 0.0f) << "no machine yet: nothing to forward to";
    game::StateMachine machine(a);
    // The type looks up the current state through this pointer at each call, so the later switch
    // to b shows in GetMaxSpeed with nothing set again.
    type.StateMachine = &machine;
    a.maxSpeed = 4.0f;
    b.maxSpeed = 7.0f;
    EXPECT_EQ(type.GetMaxSpeed(), 4.0f);
    machine.TransitionTo(b);
    EXPECT_EQ(type.GetMaxSpeed(), 7.0f);
    log.clear();
    type.AddVelocity({3.0f, 0.0f, 0.0f});
    type.BeforeCharacterUpdate(0.02f);
    // std::to_string writes six decimals, hence 3.000000. Nothing from a may appear, since it was
    // left before these calls.
    EXPECT_EQ(log, (Log{"b adds 3.000000", "b works"}));
}

}  // namespace
