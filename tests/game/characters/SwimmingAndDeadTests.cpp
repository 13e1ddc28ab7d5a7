/*
 * Runs a character body against a pool of water, and later against the dead state, to pin down
 * when its state machine changes state and what its motor still does afterwards. A test builds the
 * scene, places a body, runs frames, and then reads the state, the motor and the reference point.
 * One frame inside the 1.5 deep pool turns a standing body into a swimming one, and the swimming
 * tests assert this before their real check. The dead state is entered and left by direct
 * transitions instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BodyFixture.h"

namespace {

using namespace bodytest;

class Water : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the app in `t` already exists when the
    // floor is created.
    Water() { harness::Floor(); }
    // Water over x 2..10 from the floor up to `depth`.
    engine::physics::BoxCollider& Pool(float depth = 1.5f) {
        // Half the depth as the centre puts the bottom at y 0 and the surface at `depth`: for 1.5
        // the box is centred at 0.75 and spans 0 to 1.5.
        return harness::Box("Water", {6.0f, depth * 0.5f, 0.0f}, {8.0f, depth, 10.0f}, WaterLayer, true);
    }
    bool Swimming(const Body& body) const { return body.State() == &body.type.swimming; }
    bool Standing(const Body& body) const { return body.State() == &body.type.standing; }

    harness::PhysicsApp t;
    game::CharacterControllerData data = DefaultData();
};

TEST_F(Water, TheSwimmingReferencePointDecidesEnteringTheWater) {
    const struct {
        float depth;
        bool swims;
    } cases[] = {{1.5f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        Pool(c.depth);
        game::CharacterControllerData tuning = DefaultData();
        Body body({0.0f, Resting(), 0.0f}, tuning);
        body.input.move = {1.0f, 0.0f, 0.0f};
        // -1 stands for "never swam". The body starts at x 0 and walks towards +x, so an entry
        // position can't be mistaken for it.
        float enteredAt = -1.0f;
        for (int i = 0; i < 40 && enteredAt < 0.0f; ++i) {
            body.Frame(app.app);
            if (Swimming(body)) enteredAt = body.reference.GetPosition().x;
        }
        EXPECT_EQ(enteredAt >= 0.0f, c.swims) << c.depth;
        if (!c.swims) continue;
        EXPECT_GE(enteredAt, 2.0f) << "not before the reference point is inside";
        // The position is read after the first swimming frame, so it may already lie a little past
        // the edge at 2.
        EXPECT_LT(enteredAt, 2.3f);
        EXPECT_EQ(body.type.swimming.GetWaterCollider()->GetName(), "Water");
        EXPECT_FALSE(body.motor.IsGroundSolving());
        EXPECT_TRUE(body.motor.IsCollisionSolving());
        EXPECT_EQ(body.type.GetMaxSpeed(), tuning.swimmingSpeed);
    }
}

TEST_F(Water, HoldingJumpAtTheSurfaceJumpsOutOfTheWater) {
    Pool();
    Body body({6.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    ASSERT_TRUE(Swimming(body));
    int jumps = 0, entries = 0;
    auto jumping = body.type.swimming.OnJumpEvent.Connect([&] { ++jumps; });
    auto standing = body.type.standing.OnEnterStateEvent.Connect([&] { ++entries; });
    body.input.jumpHeld = true;
    // The predicate does two jobs: it hands the held jump to the controller again, and it reports
    // whether the body has stopped swimming.
    ASSERT_TRUE(t.app.StepUntil(
        [&] {
            body.controller.SetInputs(body.input);
            return !Swimming(body);
        },
        100));
    // A lower bound only, because a held jump can fire in several steps before the body is out.
    EXPECT_GE(jumps, 1);
    // Counting began while the body was swimming, so one entry means it left once and did not drop
    // back in and leave again.
    EXPECT_EQ(entries, 1);
    EXPECT_GT(body.reference.GetPosition().y, 1.5f) << "left through the surface";
    EXPECT_EQ(body.type.swimming.GetWaterCollider(), nullptr) << "the water is forgotten on leaving";
    EXPECT_TRUE(body.motor.IsGroundSolving());
}

TEST_F(Water, AHeldJumpThatCannotLeaveJumpsInEveryStepItWouldLeave) {
    Pool();
    // A lid over the water stops the body with its reference point 5 mm under the surface:
    // any rise within a step would take the point out, never the body.
    harness::Box("Lid", {6.0f, 2.305f + 0.5f, 0.0f}, {8.0f, 1.0f, 10.0f});
    // The lid's underside is at 2.805 - 0.5 = 2.305, so a capsule 2 high can lift its feet only to
    // about 0.305.
    Body body({6.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    ASSERT_TRUE(Swimming(body));
    int jumps = 0;
    auto jumping = body.type.swimming.OnJumpEvent.Connect([&] { ++jumps; });
    body.input.jumpHeld = true;
    body.Frame(t.app, 10);
    // The first 10 frames bring the body up against the lid. Their jumps are set aside so that the
    // next 20 frames can be counted exactly.
    const int afterRising = jumps;
    body.Frame(t.app, 20);
    EXPECT_TRUE(Swimming(body));
    EXPECT_LT(body.reference.GetPosition().y, 1.5f);
    EXPECT_EQ(jumps - afterRising, 20) << "one jump in every step";
}

TEST_F(Water, TheWaterSurfaceHoldsABodyThatDoesNotJump) {
    Pool();
    Body body({6.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    ASSERT_TRUE(Swimming(body));
    body.input.move = {0.0f, 1.0f, 0.0f};  // straight up, without jump
    body.Frame(t.app, 60);
    EXPECT_TRUE(Swimming(body));
    EXPECT_LT(body.reference.GetPosition().y, 1.5f + 1e-3f);
}

// Moved away (a teleport), the body stops swimming even though no water is recorded any more to
// test against; moved within its water, it swims on.
TEST_F(Water, ASwimmingBodyMovedWithNoWaterRecordedSwimsOnlyInItsWater) {
    const struct {
        const char* what;
        float x;
        bool swims;
    } cases[] = {{"out of the pool", -10.0f, false}, {"elsewhere in the pool", 8.0f, true}};
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        Pool();
        Body body({6.0f, Resting(), 0.0f}, data);
        body.Frame(app.app);
        ASSERT_TRUE(Swimming(body)) << c.what;
        // Only x changes. The pool spans x 2 to 10, so -10 lies outside it and 8 inside, at the
        // same height.
        body.motor.SetPosition({c.x, Resting(), 0.0f});
        body.Frame(app.app);
        EXPECT_EQ(Swimming(body), c.swims) << c.what;
    }
}

TEST_F(Water, ADestroyedWaterCountsAsLeft) {
    auto& water = Pool();
    Body body({6.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    ASSERT_TRUE(Swimming(body));
    ASSERT_EQ(body.type.swimming.GetWaterCollider(), &water);
    engine::Object::Destroy(&water.GetGameObject());
    // From here on the destroyed collider is not touched through `water`; the state is asked for
    // its own record instead.
    body.input.jumpHeld = true;
    body.Frame(t.app, 3);
    EXPECT_TRUE(Standing(body));
    EXPECT_EQ(body.type.swimming.GetWaterCollider(), nullptr);
    // With jump released the body can come down and settle, which the grounding check below needs.
    body.input.jumpHeld = false;
    body.Frame(t.app, 60);
    EXPECT_TRUE(body.motor.Grounding().isStableOnGround) << "fell and landed as a standing body";
}

// ---- dead

TEST_F(Water, ADeadBodyStopsFallsNotAndCollidesWithNothingUntilRevived) {
    // The wall spans x 1.5 to 2.5. A capsule of radius 0.5 at x 1.3 reaches to 1.8, which is 0.3
    // inside it.
    harness::Box("Wall", {2.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 4.0f});
    Body body({1.3f, 1.0f, 0.0f}, data);  // above the floor, its capsule in the wall
    body.type.machine.TransitionTo(body.type.dead);
    EXPECT_EQ(body.type.dead.GetState(), game::CharacterState::None);
    EXPECT_EQ(body.type.GetMaxSpeed(), 1.0f);
    body.Frame(t.app, 30);
    // Exact equality is meant: gravity or a push out of the wall would change the position within
    // these 30 frames.
    EXPECT_EQ(body.Position(), Vector3(1.3f, 1.0f, 0.0f)) << "neither fell nor was pushed out";
    EXPECT_EQ(body.motor.BaseVelocity(), vec::Zero);
    EXPECT_FALSE(body.motor.Grounding().foundAnyGround);

    // Leaving the dead state must switch both kinds of solving back on at once, so they are
    // checked before a frame runs.
    body.type.machine.TransitionTo(body.type.standing);
    EXPECT_TRUE(body.motor.IsCollisionSolving());
    EXPECT_TRUE(body.motor.IsGroundSolving());
    body.Frame(t.app, 60);
    // The wall's face at 1.5 less the radius of 0.5 leaves x 1.0 as the furthest the body may
    // stand.
    EXPECT_LE(body.Position().x, 1.5f - 0.5f) << "pushed out of the wall";
    EXPECT_NEAR(body.Position().y, Resting(), 2e-3f) << "and fell to the floor";
}

TEST_F(Water, PlayerTransitionsLeaveAnyStateForDeadAndComeBackStanding) {
    Pool();
    Body body({6.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    ASSERT_TRUE(Swimming(body));
    body.type.machine.TransitionTo(body.type.dead);
    // The body is still in the pool, where a standing one would swim after a single frame, so
    // staying dead for two shows that water has no pull on this state.
    body.Frame(t.app, 2);
    EXPECT_EQ(body.State(), &body.type.dead) << "the dead state has no transitions of its own";
    body.type.machine.TransitionTo(body.type.standing);
    // Checked before the next frame, since that frame already turns the body back to swimming.
    EXPECT_TRUE(Standing(body));
    EXPECT_FLOAT_EQ(body.motor.capsuleHeight, 2.0f);
    body.Frame(t.app);
    EXPECT_TRUE(Swimming(body)) << "still in the water: the table takes it back to swimming";
}

}  // namespace
