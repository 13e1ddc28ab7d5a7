/*
 * Drives a test body onto, along and off a ladder and checks the climbing sub-states frame by
 * frame. Interact starts Anchoring, a glide to the ladder line; Climbing then follows the ladder
 * axis until a second Interact or passing an anchor starts DeAnchoring; UnClimbing lasts one step
 * before the machine returns to standing. The cases check where these stages put the body and how
 * long they last. Those that run a body through a table of values build a new application, floor,
 * ladder and body for each row, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BodyFixture.h"
#include "engine/physics/Colliders.h"
#include "game/characters/motor/KLadder.h"
#include "harness/ObjectBuilder.h"

namespace {

using namespace bodytest;
using game::LadderClimbingState;
namespace quat = engine::quat;

constexpr int32_t LadderLayer = 6;

// A ladder standing at z = 1, its line 0.6 in front of it (z = 0.4) from the floor up to 3,
// with a landing at the top whose surface is 3.5 high; a trigger box on the ladder layer
// reaches the body standing at the origin.
struct Ladder {
    // The two release points are made first because the KLadder setup below points at them. The
    // parameters give the odd cases: a length of 0 leaves the ladder without a direction, and
    // another layer hides it from Interact.
    explicit Ladder(float length = 3.0f, int32_t layer = LadderLayer)
        : bottom(harness::Object("BottomRelease", {0.0f, Resting(), -0.3f}).GetTransform()),
          top(harness::Object("TopRelease", {0.0f, Resting(3.5f), 2.5f}).GetTransform()) {
        harness::Box("Landing", {0.0f, 3.0f, 2.5f}, {2.0f, 1.0f, 2.0f});
        harness::ObjectBuilder builder("Ladder");
        builder.At({0.0f, 0.0f, 1.0f}).Object().SetLayer(layer);
        ladder = &builder
                      .With<engine::physics::BoxCollider>([](engine::physics::BoxCollider& box) {
                          // Relative to the ladder at z = 1: the trigger spans heights 0 to 4 and
                          // z from 0.4 to 1.6, so it reaches 1 above the top anchor at height 3.
                          box.SetCenter({0.0f, 2.0f, 0.0f});
                          box.SetSize({1.0f, 4.0f, 1.2f});
                          box.SetTrigger(true);
                      })
                      .With<game::KLadder>([&](game::KLadder& l) {
                          // Local to the ladder, so the line stands at z = 1 - 0.6 = 0.4.
                          l.ladderSegmentBottom = {0.0f, 0.0f, -0.6f};
                          l.ladderSegmentLength = length;
                          l.bottomReleasePoint = bottom;
                          l.topReleasePoint = top;
                      })
                      .Activate<game::KLadder>();
    }

    engine::Transform& bottom;
    engine::Transform& top;
    game::KLadder* ladder = nullptr;
};

// A duration of 0 makes the frame of the Interact press end in Climbing already, which spares a
// test the glide.
game::CharacterControllerData ClimbingData(float anchoringDuration = 0.25f) {
    game::CharacterControllerData data = DefaultData();
    data.interactionLayer = engine::physics::LayerBit(LadderLayer);
    data.anchoringDuration = anchoringDuration;
    return data;
}

// A NaN component makes the comparison false, so a broken position counts as not near.
bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    return vec::Magnitude(a - b) <= tolerance;
}

bool Near(const Quaternion& a, const Quaternion& b) { return quat::Angle(a, b) < 0.01f; }

class Climbing : public ::testing::Test {
protected:
    // The application t is a member and so exists before this body runs, as the floor needs.
    Climbing() { harness::Floor(); }

    // Presses Interact for one frame.
    static void Interact(Body& body, engine::Application& app) {
        body.input.interact = true;
        body.Frame(app);
    }
    static LadderClimbingState Sub(const Body& body) { return body.type.climbing.GetLadderState(); }
    static bool OnLadder(const Body& body) { return body.State() == &body.type.climbing; }
    // Presses Interact and counts the frames, that one included, that end in the glide it
    // starts.
    static int Glide(Body& body, engine::Application& app, LadderClimbingState glide) {
        Interact(body, app);
        int frames = 0;
        // Stops at the first frame that ends in another sub-state and leaves the body there, so
        // callers can check what follows the glide. With a duration of 0 the press itself ends
        // past the glide and the result is 0. The limit of 200 turns an endless glide into a wrong
        // count and not a hang.
        while (frames < 200 && OnLadder(body) && Sub(body) == glide) {
            ++frames;
            body.Frame(app);
        }
        return frames;
    }

    harness::PhysicsApp t;
};

TEST_F(Climbing, TheLadderLineAnswersTheNearestPointAndHowFarPastItsAnchorsAPointIs) {
    Ladder l;
    EXPECT_TRUE(Near(l.ladder->BottomAnchorPoint(), {0.0f, 0.0f, 0.4f}));
    EXPECT_TRUE(Near(l.ladder->TopAnchorPoint(), {0.0f, 3.0f, 0.4f}));
    const struct {
        Vector3 from;
        Vector3 closest;
        float state;
    } cases[] = {
        {{0.0f, 1.5f, -2.0f}, {0.0f, 1.5f, 0.4f}, 0.0f},   // beside the line
        {{0.0f, -0.5f, 0.4f}, {0.0f, 0.0f, 0.4f}, -0.5f},  // below the bottom anchor
        {{3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.4f}, 0.0f},    // level with it counts as on it
        {{0.0f, 3.25f, 1.0f}, {0.0f, 3.0f, 0.4f}, 0.25f},  // above the top anchor
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that leaves state unset fails.
        float state = 99.0f;
        EXPECT_TRUE(Near(l.ladder->ClosestPointOnLadderSegment(c.from, state), c.closest)) << c.from.y;
        EXPECT_NEAR(state, c.state, 1e-5f) << c.from.y;
    }
    // A ladder of no length has one point and no direction, and answers no NaN.
    harness::PhysicsApp other;
    // Both anchors coincide at height 0, so a point at height 2 still gets the bottom anchor, and
    // a state of exactly 0 where a longer ladder would report how far past the top it is.
    Ladder stub(0.0f);
    float state = 99.0f;
    EXPECT_TRUE(
        Near(stub.ladder->ClosestPointOnLadderSegment({0.0f, 2.0f, 0.0f}, state), {0.0f, 0.0f, 0.4f}));
    EXPECT_EQ(state, 0.0f);
}

TEST_F(Climbing, EachGlideLastsTheAnchoringDurationAndUnclimbingOneStep) {
    // Frames of 0.02 s: a glide ends in the first step that begins with its timer at or past
    // the duration, so 0.25 s gives 13 steps before it, 0.05 s three, 0 none.
    const struct {
        float duration;
        int glideFrames;
    } cases[] = {{0.25f, 13}, {0.05f, 3}, {0.0f, 0}};
    // With 0.02 s steps, those that begin with the timer at 0 to 0.24 make 13, and the one
    // beginning at 0.26 ends a 0.25 s glide. For 0.05 s the steps beginning at 0, 0.02 and 0.04
    // make three.
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        Ladder l;
        game::CharacterControllerData data = ClimbingData(c.duration);
        Body body({0.0f, Resting(), 0.0f}, data);
        // Turned away from the ladder's own rotation, so that both the turn onto it and the turn
        // back can be seen.
        body.motor.SetRotation(quat::Euler(0.0f, 90.0f, 0.0f));
        body.Frame(app.app);
        const Vector3 start = body.Position();

        const int anchoring = Glide(body, app.app, LadderClimbingState::Anchoring);
        EXPECT_EQ(anchoring, c.glideFrames) << c.duration;
        ASSERT_EQ(Sub(body), LadderClimbingState::Climbing) << c.duration;
        EXPECT_TRUE(Near(body.Position(), {0.0f, start.y, 0.4f}))
            << "on the ladder line, at the body's height";
        EXPECT_TRUE(Near(body.motor.TransientRotation(), l.ladder->GetTransform().GetRotation()));
        // Both kinds of solving are off while the body is on the ladder and must be back on after
        // letting go, as checked further down; without them a standing body could not rest on the
        // floor.
        EXPECT_FALSE(body.motor.IsCollisionSolving());
        EXPECT_FALSE(body.motor.IsGroundSolving());
        EXPECT_EQ(body.type.GetMaxSpeed(), data.climbingSpeed);
        EXPECT_EQ(body.type.climbing.GetState(), game::CharacterState::Climbing);

        // Holding still on the ladder, then a second Interact lets go in place.
        body.Frame(app.app, 5);
        EXPECT_TRUE(Near(body.Position(), {0.0f, start.y, 0.4f}));
        const Vector3 held = body.Position();
        const int deAnchoring = Glide(body, app.app, LadderClimbingState::DeAnchoring);
        EXPECT_EQ(deAnchoring, c.glideFrames) << c.duration;
        // UnClimbing still belongs to the climbing state, so the switch to standing shows one
        // frame later.
        ASSERT_EQ(Sub(body), LadderClimbingState::UnClimbing) << c.duration;
        ASSERT_TRUE(OnLadder(body)) << "the machine leaves at the next check";
        body.Frame(app.app);
        EXPECT_EQ(body.State(), &body.type.standing) << c.duration;
        EXPECT_TRUE(Near(body.motor.TransientRotation(), quat::Euler(0.0f, 90.0f, 0.0f)))
            << "turned back as before the climb";
        EXPECT_NEAR(body.Position().z, held.z, 0.02f) << "let go where it was";
        EXPECT_TRUE(body.motor.IsCollisionSolving());
        EXPECT_TRUE(body.motor.IsGroundSolving());
        for (const float v : {body.Position().x, body.Position().y, body.Position().z})
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(Climbing, InteractDuringTheFirstGlideLetsGoFromWhereTheBodyIs) {
    Ladder l;
    game::CharacterControllerData data = ClimbingData();
    Body body({0.0f, Resting(), 0.0f}, data);
    const Quaternion before = quat::Euler(0.0f, -45.0f, 0.0f);
    body.motor.SetRotation(before);
    Interact(body, t.app);
    // The press and these four frames are 5 of the glide's 13, so the body is well between z = 0
    // and the line at z = 0.4.
    body.Frame(t.app, 4);
    ASSERT_EQ(Sub(body), LadderClimbingState::Anchoring);
    const Vector3 midway = body.Position();
    EXPECT_GT(midway.z, 0.05f);
    EXPECT_LT(midway.z, 0.35f);
    Interact(body, t.app);
    EXPECT_EQ(Sub(body), LadderClimbingState::DeAnchoring);
    EXPECT_TRUE(Near(body.type.climbing.TargetPosition(), midway));
    EXPECT_TRUE(Near(body.type.climbing.TargetRotation(), before));
    ASSERT_TRUE(t.app.StepUntil(
        [&] {
            // StepUntil steps the application without going through Body::Frame, so the input has
            // to be passed on here.
            body.controller.SetInputs(body.input);
            return body.State() == &body.type.standing;
        },
        40));
    EXPECT_NEAR(body.Position().z, midway.z, 1e-3f);
    EXPECT_TRUE(Near(body.motor.TransientRotation(), before));
}

TEST_F(Climbing, AnyClimbingInputMovesAtClimbingSpeedAndNoneHoldsStill) {
    // The values 0.1 and -0.25 must give the same step length as a full press: the sign of the
    // axis sets the direction and its size does not matter.
    const float axes[] = {1.0f, 0.1f, -0.25f, 0.0f};
    for (const float axis : axes) {
        harness::PhysicsApp app;
        harness::Floor();
        Ladder l;
        game::CharacterControllerData data = ClimbingData(0.0f);
        Body body({0.0f, Resting(), 0.0f}, data);
        Interact(body, app.app);
        // Takes the body away from the bottom anchor first, so that the one measured frame
        // downwards cannot trigger a release.
        body.input.ladderAxis = 1.0f;
        body.Frame(app.app, 20);  // up the middle of the ladder
        ASSERT_EQ(Sub(body), LadderClimbingState::Climbing);
        body.input.ladderAxis = axis;
        const float y = body.Position().y;
        body.Frame(app.app);
        const float expected = axis == 0.0f ? 0.0f : std::copysign(data.climbingSpeed * 0.02f, axis);
        EXPECT_NEAR(body.Position().y - y, expected, 1e-4f) << axis;
        EXPECT_NEAR(body.Position().z, 0.4f, 1e-4f) << "along the ladder's up only";
    }
}

TEST_F(Climbing, PassingAnAnchorByMoreThanTheReleaseDistanceLeavesAtThatEnd) {
    // The bottom anchor is at height 0 and the top one at 3: the body is put beside them.
    const struct {
        float y;
        LadderClimbingState after;
        bool top;
    } cases[] = {
        {-0.05f, LadderClimbingState::Climbing, false},  // exactly the release distance
        {-0.06f, LadderClimbingState::DeAnchoring, false},
        {3.05f, LadderClimbingState::Climbing, true},
        {3.06f, LadderClimbingState::DeAnchoring, true},
    };
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        Ladder l;
        game::CharacterControllerData data = ClimbingData(0.0f);
        Body body({0.0f, Resting(), 0.0f}, data);
        Interact(body, app.app);
        ASSERT_EQ(Sub(body), LadderClimbingState::Climbing);
        // Puts the body on the ladder line directly, since climbing there moves in whole steps and
        // could miss these exact heights.
        body.motor.SetPosition({0.0f, c.y, 0.4f});
        body.Frame(app.app);
        // DeAnchoring is still seen with a duration of 0 because passing an anchor is noticed
        // during the step, and the glide can end only in a later one.
        EXPECT_EQ(Sub(body), c.after) << c.y;
        if (c.after != LadderClimbingState::DeAnchoring) continue;
        engine::Transform& release = c.top ? l.top : l.bottom;
        EXPECT_TRUE(Near(body.type.climbing.TargetPosition(), release.GetPosition())) << c.y;
    }
}

TEST_F(Climbing, ClimbingToTheTopEndsStandingOnTheTopReleasePoint) {
    Ladder l;
    // Differs from the body's rotation at the start, so the final check can tell the release
    // point's facing from the one before the climb.
    l.top.SetRotation(quat::Euler(0.0f, 180.0f, 0.0f));
    game::CharacterControllerData data = ClimbingData();
    Body body({0.0f, Resting(), 0.0f}, data);
    int entries = 0;
    auto entered = body.type.climbing.OnEnterStateEvent.Connect([&] { ++entries; });
    Interact(body, t.app);
    body.input.ladderAxis = 0.7f;
    ASSERT_TRUE(t.app.StepUntil(
        [&] {
            body.controller.SetInputs(body.input);
            return body.State() == &body.type.standing;
        },
        200));
    // Moving between the sub-states must not count as entering the climbing state again.
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(Near(body.Position(), l.top.GetPosition(), 0.02f));
    EXPECT_TRUE(Near(body.motor.TransientRotation(), l.top.GetRotation()));
    body.input.ladderAxis = 0.0f;
    body.Frame(t.app, 10);
    EXPECT_TRUE(body.motor.Grounding().isStableOnGround) << "standing on the landing";
    EXPECT_NEAR(body.Position().y, Resting(3.5f), 0.02f);

    // Climbing down past the bottom anchor ends at the bottom release point.
    harness::PhysicsApp other;
    harness::Floor();
    Ladder low;
    Body climber({0.0f, Resting(), 0.0f}, data);
    Interact(climber, other.app);
    climber.input.ladderAxis = -1.0f;
    ASSERT_TRUE(other.app.StepUntil(
        [&] {
            climber.controller.SetInputs(climber.input);
            return climber.State() == &climber.type.standing;
        },
        100));
    EXPECT_TRUE(Near(climber.Position(), low.bottom.GetPosition(), 0.02f));
}

TEST_F(Climbing, InteractWithoutALadderOnTheInteractionLayersLeavesTheStandingInputAlone) {
    // This ladder is on layer 7, while ClimbingData puts just layer 6 in the interaction mask.
    Ladder l(3.0f, LadderLayer + 1);
    game::CharacterControllerData data = ClimbingData();
    Body body({0.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    int jumps = 0;
    auto jumping = body.type.standing.OnJumpEvent.Connect([&] { ++jumps; });
    // Pressed in the same frame as Interact: a ladder search that finds nothing must not swallow
    // the rest of the input.
    body.input.jumpDown = true;
    Interact(body, t.app);
    EXPECT_EQ(body.State(), &body.type.standing);
    EXPECT_EQ(jumps, 1) << "the same frame's jump is still taken";
    EXPECT_EQ(body.type.climbing.GetLadder(), nullptr);
}

TEST_F(Climbing, ALadderDestroyedUnderTheBodyLetsItGoWhereItIs) {
    Ladder l;
    game::CharacterControllerData data = ClimbingData(0.0f);
    Body body({0.0f, Resting(), 0.0f}, data);
    Interact(body, t.app);
    body.input.ladderAxis = 1.0f;
    body.Frame(t.app, 10);
    ASSERT_EQ(Sub(body), LadderClimbingState::Climbing);
    engine::Object::Destroy(&l.ladder->GetGameObject());
    body.input.ladderAxis = 0.0f;
    body.Frame(t.app);  // the ladder goes at the end of this frame
    ASSERT_EQ(Sub(body), LadderClimbingState::Climbing);
    // The first frame that begins without the ladder: the state must drop its pointer and leave
    // Climbing here.
    body.Frame(t.app);
    // Taken once the loss has been noticed and with the axis at 0, so a drift during the release
    // would show in the later check.
    const float height = body.Position().y;
    EXPECT_EQ(body.type.climbing.GetLadder(), nullptr);
    EXPECT_NE(Sub(body), LadderClimbingState::Climbing);
    ASSERT_TRUE(t.app.StepUntil(
        [&] {
            body.controller.SetInputs(body.input);
            return body.State() == &body.type.standing;
        },
        10));
    EXPECT_NEAR(body.Position().y, height, 0.02f);
    // Then it falls to the floor like any standing body.
    body.Frame(t.app, 60);
    EXPECT_TRUE(body.motor.Grounding().isStableOnGround);
}

}  // namespace
