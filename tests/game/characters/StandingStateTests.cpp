/*
 * Checks the standing state of a character: jumps shortly before landing and after a ledge,
 * sprinting, crouching, added velocity and coming back from the dead state. The tests place a
 * Body, set fields of its input as a player would, and run frames with body.Frame. They then read
 * the motor, the state or counters connected to the state's events. A press such as jumpDown is
 * set anew for each press, while move and sprintHeld are set once and stay until changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BodyFixture.h"

namespace {

using namespace bodytest;

class Standing : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the floor is made when the app of t
    // already exists.
    Standing() { harness::Floor(); }
    harness::PhysicsApp t;
    game::CharacterControllerData data = DefaultData();
};

// Leaves out the vertical part, so falling or rising does not count as speed.
float HorizontalSpeed(const CharacterMotor& motor) {
    const Vector3 v = motor.BaseVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Drops a body from `height`; presses jump `framesBeforeLanding` frames before the frame in
// which it lands (found by a first drop without jumping). Returns how many jumps it made.
int JumpsWhenPressedBeforeLanding(int framesBeforeLanding) {
    // Runs one drop in a world of its own. landingFrame must come in negative to be filled in; the
    // first grounded frame is then kept and later ones do not overwrite it.
    const auto drop = [](int pressAt, int& landingFrame) {
        harness::PhysicsApp app;
        harness::Floor();
        game::CharacterControllerData tuning = DefaultData();
        Body body({0.0f, 8.0f, 0.0f}, tuning);
        int jumps = 0;
        auto counter = body.type.standing.OnJumpEvent.Connect([&] { ++jumps; });
        for (int frame = 0; frame < 120; ++frame) {
            if (frame == pressAt) body.input.jumpDown = true;
            body.Frame(app.app);
            if (landingFrame < 0 && body.motor.Grounding().isStableOnGround) landingFrame = frame;
        }
        return jumps;
    };
    int landing = -1;
    // A press at frame -1 never comes, so this drop just finds the landing frame. The second drop
    // starts the same way and lands at the same frame unless a jump changes it: with a landing at
    // frame 60 and 5 frames asked for, the press comes at frame 55.
    drop(-1, landing);
    int ignored = -1;
    return drop(landing - framesBeforeLanding, ignored);
}

TEST(StandingJumps, APressShortlyBeforeLandingJumpsAtLandingAndAnEarlierOneIsDropped) {
    // 0.2 s of grace: 10 frames of 0.02 s.
    EXPECT_EQ(JumpsWhenPressedBeforeLanding(5), 1);
    // 9 frames are 0.18 s, just inside the grace; 15 frames are 0.3 s and outside it.
    EXPECT_EQ(JumpsWhenPressedBeforeLanding(9), 1);
    EXPECT_EQ(JumpsWhenPressedBeforeLanding(15), 0);
}

TEST_F(Standing, AJumpIsAllowedShortlyAfterWalkingOffALedgeButOnlyOnce) {
    const struct {
        // In frames of 0.02 s these are 0.1 s, 0.3 s and 0.5 s after the ledge, so the first two
        // must fall within the grace and the last beyond it.
        int framesAfterLeaving;
        int jumps;
    } cases[] = {{5, 1}, {15, 1}, {25, 0}};
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        // The ledge's top is at 0 and the floor ten below, so walking off leaves the body falling
        // with no ground close beneath it.
        harness::Floor(-10.0f);
        harness::Box("Ledge", {0.0f, -1.0f, 0.0f}, {4.0f, 2.0f, 4.0f});
        game::CharacterControllerData tuning = DefaultData();
        Body body({1.0f, Resting(), 0.0f}, tuning);
        int jumps = 0, left = 0;
        auto counter = body.type.standing.OnJumpEvent.Connect([&] { ++jumps; });
        auto leave = body.events.OnLeaveGroundEvent().Connect([&] { ++left; });
        body.input.move = {1.0f, 0.0f, 0.0f};
        ASSERT_TRUE(app.app.StepUntil(
            [&] {
                // body.Frame is not used in this loop, so the condition passes the inputs to the
                // controller itself.
                body.controller.SetInputs(body.input);
                return left > 0;
            },
            200));
        body.Frame(app.app, c.framesAfterLeaving);
        body.input.jumpDown = true;
        body.Frame(app.app, 3);
        // The second press tests the "only once": where the first one jumped, the count has to
        // stay at 1 although little time has passed.
        body.input.jumpDown = true;
        body.Frame(app.app, 3);
        EXPECT_EQ(jumps, c.jumps) << c.framesAfterLeaving << " frames after leaving";
    }
}

TEST_F(Standing, SprintIsTheWalkingSpeedWhileCrouched) {
    Body body({0.0f, Resting(), 0.0f}, data);
    body.input.move = {1.0f, 0.0f, 0.0f};
    body.input.sprintHeld = true;
    body.Frame(t.app, 30);
    EXPECT_TRUE(body.type.standing.IsSprint());
    EXPECT_NEAR(HorizontalSpeed(body.motor), data.maxStableSprintSpeed, 0.05f);

    // Sprint stays held, so the drop to walking speed comes from crouching alone.
    body.input.crouchDown = true;
    body.Frame(t.app, 30);
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Crouching);
    EXPECT_FALSE(body.type.standing.IsSprint());
    EXPECT_NEAR(HorizontalSpeed(body.motor), data.maxStableMoveSpeed, 0.05f);
}

TEST_F(Standing, TheMaximumSpeedIsTheSprintSpeedEvenWhileWalking) {
    Body body({0.0f, Resting(), 0.0f}, data);
    float ratio = 0.0f;
    // The handler overwrites the ratio at each update, so the value checked is that of the last
    // one, when the speed has settled. A ratio of 0.6 of the maximum 10 is a walking speed of 6.
    auto velocity = body.events.OnVelocityUpdatedEvent().Connect(
        [&](const Vector3& v, float maxSpeed, float) { ratio = vec::Magnitude(v) / maxSpeed; });
    body.input.move = {0.0f, 0.0f, 1.0f};
    body.Frame(t.app, 40);
    EXPECT_EQ(body.type.GetMaxSpeed(), 10.0f);
    EXPECT_NEAR(ratio, 0.6f, 0.01f);
}

TEST_F(Standing, ALowCeilingKeepsTheBodyCrouchedUntilItFits) {
    // The ceiling spans x from 2 to 8, so the body starts outside it, and the standing capsule of
    // height 2 does not fit below 1.5.
    harness::Box("Ceiling", {5.0f, 2.0f, 0.0f}, {6.0f, 1.0f, 4.0f});  // its underside at 1.5
    Body body({0.0f, Resting(), 0.0f}, data);
    int standingEvents = 0, crouchingEvents = 0;
    auto stand = body.type.standing.OnEnterStandingStateEvent.Connect([&] { ++standingEvents; });
    auto crouch = body.type.standing.OnEnterCrouchingStateEvent.Connect([&] { ++crouchingEvents; });
    body.input.crouchDown = true;
    body.Frame(t.app);
    body.input.crouchDown = true;
    body.Frame(t.app);
    EXPECT_EQ(crouchingEvents, 1) << "a second press while crouched raises nothing";
    EXPECT_FLOAT_EQ(body.motor.capsuleHeight, data.crouchingDimensions.height);

    body.input.move = {1.0f, 0.0f, 0.0f};
    body.Frame(t.app, 50);
    ASSERT_GT(body.Position().x, 3.0f) << "walked in under the ceiling";
    body.input.move = vec::Zero;
    body.input.crouchUp = true;
    body.Frame(t.app, 10);
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Crouching);
    EXPECT_EQ(standingEvents, 0);
    EXPECT_FLOAT_EQ(body.motor.capsuleHeight, data.crouchingDimensions.height);

    // Crouch is not released a second time here. The release made under the ceiling has to be
    // remembered and carried out once the body has come out past x 2.
    body.input.move = {-1.0f, 0.0f, 0.0f};
    body.Frame(t.app, 60);
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Standing);
    EXPECT_EQ(standingEvents, 1);
    EXPECT_FLOAT_EQ(body.motor.capsuleHeight, 2.0f);
}

// The test for room overhead covers the space where the body already is; counting its own capsule
// as an obstacle would keep it crouched for good.
TEST_F(Standing, StandingUpInTheOpenIsNeverRefusedByTheBodysOwnCapsule) {
    Body body({0.0f, Resting(), 0.0f}, data);
    body.input.crouchDown = true;
    body.Frame(t.app, 3);
    body.input.crouchUp = true;
    body.Frame(t.app);
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Standing);
}

TEST_F(Standing, AddedVelocityIsAppliedOnceAndOnlyByTheStandingState) {
    game::CharacterControllerData still = DefaultData();
    still.stableMovementSharpness = 0.0f;  // keep the velocity it is given
    Body body({0.0f, Resting(), 0.0f}, still);
    body.Frame(t.app, 2);
    body.controller.AddVelocity({5.0f, 0.0f, 0.0f});
    body.Frame(t.app);
    EXPECT_NEAR(body.motor.BaseVelocity().x, 5.0f, 1e-4f);
    // Applied again, the velocity would now be 10, as nothing slows it down in this test.
    body.Frame(t.app);
    EXPECT_NEAR(body.motor.BaseVelocity().x, 5.0f, 1e-4f) << "not a second time";

    body.type.machine.TransitionTo(body.type.dead);
    // Given while dead, the 7 must be neither applied now nor kept for the return to standing.
    body.controller.AddVelocity({7.0f, 0.0f, 0.0f});
    body.Frame(t.app);
    body.type.machine.TransitionTo(body.type.standing);
    body.Frame(t.app);
    EXPECT_NEAR(body.motor.BaseVelocity().x, 0.0f, 1e-4f) << "the dead state dropped it";
}

TEST_F(Standing, RevivingCrouchedStandsTheCapsuleButKeepsTheCrouchFlags) {
    Body body({0.0f, Resting(), 0.0f}, data);
    body.input.crouchDown = true;
    body.Frame(t.app);
    body.type.machine.TransitionTo(body.type.dead);
    body.Frame(t.app);
    int standingEvents = 0;
    auto stand = body.type.standing.OnEnterStandingStateEvent.Connect([&] { ++standingEvents; });
    body.type.machine.TransitionTo(body.type.standing);
    // No frame has run since the transition, so the event and the capsule height come from
    // entering the state and not from an update.
    EXPECT_EQ(standingEvents, 1);
    EXPECT_FLOAT_EQ(body.motor.capsuleHeight, 2.0f) << "the standing capsule";
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Crouching) << "the flags are as they were";
    body.Frame(t.app, 3);
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Crouching) << "crouch is still wanted";
    // Letting go of crouch is what clears the flags, and it raises the standing event again, the
    // second time since the revival.
    body.input.crouchUp = true;
    body.Frame(t.app);
    EXPECT_EQ(body.type.standing.GetState(), game::CharacterState::Standing);
    EXPECT_EQ(standingEvents, 2);
}

}  // namespace
