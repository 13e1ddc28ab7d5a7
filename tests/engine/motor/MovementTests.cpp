/*
 * Runs whole movements in small physics scenes and checks where the body ends up: falling, slopes,
 * steps, walls, overlaps, platforms and ledges. The Walker turns a wished velocity into motion
 * through the motor's callbacks, and its landed and left counters reveal flickering ground contact
 * that an end position would hide. Distances follow from speed times steps of 0.02 s. Tests that
 * loop over cases build a fresh PhysicsApp for each one and step that instead of the fixture's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MotorFixture.h"
#include "engine/motor/PlatformMover.h"
#include "engine/physics/Physics.h"

namespace {

using namespace motortest;
using engine::physics::AllLayers;
using engine::physics::QueryTriggerInteraction;

class Movement : public ::testing::Test {
protected:
    harness::PhysicsApp t;
};

TEST_F(Movement, OneStepCallsTheControllerInOrder) {
    harness::Floor();
    harness::Box("Wall", {1.0f, 1.0f, 0.0f}, {0.2f, 2.0f, 4.0f});
    CharacterMotor& body = Body({0.35f, RestingHeight(), 0.0f});
    Walker walker(body);
    // This step runs before recording starts, so the first landing is over and the recorded step
    // begins on stable ground.
    t.Steps(1);
    // The wall's face is at x 0.9 and the capsule's side at 0.85. One step at 5 m/s is 0.1 m, more
    // than the 0.05 m gap, so a hit is certain within this step.
    walker.desired = {5.0f, 0.0f, 0.0f};
    std::vector<std::string> calls;
    walker.calls = &calls;
    t.Steps(1);
    // Four opening callbacks, at least one hit and the closing one make six. It has to be an
    // ASSERT, since the iterator range below would otherwise run past the end of a shorter list.
    ASSERT_GE(calls.size(), 6u);
    const std::vector<std::string> head(calls.begin(), calls.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"before", "grounding", "rotation", "velocity"}));
    EXPECT_EQ(calls.back(), "after");
    for (size_t i = 4; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], "hit");
    EXPECT_GT(walker.hits, 0) << "the wall was met";
}

TEST_F(Movement, AFallingBodyLandsOnceAndStaysPut) {
    harness::Floor();
    CharacterMotor& body = Body({0.0f, 3.0f, 0.0f});
    Walker walker(body);
    ASSERT_TRUE(t.app.StepUntil([&] { return body.Grounding().isStableOnGround; }, 200));
    EXPECT_EQ(walker.landed, 1);
    // Starting in the air does not count as leaving: the counter only rises when stable ground
    // held at the previous update is lost.
    EXPECT_EQ(walker.left, 0);
    EXPECT_NEAR(body.TransientPosition().y, RestingHeight(), 2e-3f);
    const Vector3 rest = body.TransientPosition();
    t.Steps(50);
    EXPECT_EQ(walker.landed, 1) << "standing still raises no more grounding events";
    EXPECT_EQ(walker.left, 0);
    EXPECT_NEAR(vec::Distance(body.TransientPosition(), rest), 0.0f, 1e-5f);
    EXPECT_EQ(body.GetTransform().GetPosition(), body.TransientPosition());
}

// A ramp rising along +x from the origin, `angle` degrees steep.
Collider& Ramp(float angle) {
    // The centre lies 5 m up the slope, at 20 degrees about (4.70, 1.71), which puts the lower
    // edge on the origin.
    const float r = angle * engine::Mathf::Deg2Rad;
    return harness::Quad("Ramp", {5.0f * std::cos(r), 5.0f * std::sin(r), 0.0f}, 5.0f,
                         engine::quat::Euler(0, 0, angle));
}

TEST_F(Movement, SlopesUnderTheLimitAreWalkedUpAndSteeperOnesRefused) {
    const struct {
        float angle;
        bool climbs;
    } cases[] = {{20.0f, true}, {45.0f, true}, {70.0f, false}};
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        Ramp(c.angle);
        CharacterMotor& body = Body({-2.0f, RestingHeight(), 0.0f});
        Walker walker(body);
        walker.desired = {3.0f, 0.0f, 0.0f};
        // 2 s at 3 m/s is 6 m, of which 2 m lead to the foot of the ramp. About 4 m remain for the
        // climb, and the check asks for half of that.
        app.Steps(100);
        const Vector3 end = body.TransientPosition();
        if (c.climbs) {
            // At least two of the six metres walked were up the ramp.
            EXPECT_GT(end.y, 2.0f * std::sin(c.angle * engine::Mathf::Deg2Rad)) << c.angle;
            EXPECT_TRUE(body.Grounding().isStableOnGround) << c.angle;
            EXPECT_EQ(walker.left, 0) << c.angle << ": never left the ground";
        } else {
            EXPECT_LT(end.y, 0.1f) << c.angle;
            EXPECT_LT(end.x, 0.5f) << c.angle;
        }
    }
}

TEST_F(Movement, ABodyOnASlopeAboveTheLimitSlidesDown) {
    harness::Floor();
    Ramp(70.0f);
    // Dropped against the middle of the slope.
    CharacterMotor& body = Body({0.6f, 3.0f, 0.0f});
    Walker walker(body);
    float highest = 0.0f;
    bool stableOnSlope = false;
    for (int i = 0; i < 60; ++i) {
        t.Steps(1);
        // The height condition leaves out the foot of the ramp, where standing stably on the floor
        // is expected.
        if (body.TransientPosition().y > 0.5f && body.Grounding().isStableOnGround) stableOnSlope = true;
        // A sample taken after 11 steps, not a maximum; the body has to end lower than this.
        if (i == 10) highest = body.TransientPosition().y;
    }
    EXPECT_FALSE(stableOnSlope);
    EXPECT_LT(body.TransientPosition().y, highest);
    // At the foot the capsule touches both floor and ramp. With radius 0.5 and a 70 degree ramp
    // its axis comes to rest near x -0.35.
    EXPECT_LT(body.TransientPosition().x, 0.0f) << "slid down and away from the slope";
    EXPECT_TRUE(body.Grounding().isStableOnGround) << "on the floor at the foot";
}

TEST_F(Movement, LowStepsAreSteppedOnAndHighOnesRefused) {
    const struct {
        float height;
        bool stepsUp;
    } cases[] = {{0.2f, true}, {0.3f, true}, {0.45f, true}, {0.6f, false}, {2.0f, false}};
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        // The near face is at x 0 and the top at the case's height. The step is 3 m deep, so a
        // body that walks 3.6 m from x -2 is still on top at about 1.6.
        harness::Box("Step", {1.5f, c.height * 0.5f, 0.0f}, {3.0f, c.height, 4.0f});
        CharacterMotor& body = Body({-2.0f, RestingHeight(), 0.0f});
        Walker walker(body);
        walker.desired = {3.0f, 0.0f, 0.0f};
        app.Steps(60);
        const Vector3 end = body.TransientPosition();
        if (c.stepsUp) {
            EXPECT_GT(end.x, 1.0f) << c.height;
            EXPECT_NEAR(end.y, RestingHeight(c.height), 0.01f) << c.height;
            EXPECT_TRUE(body.Grounding().isStableOnGround) << c.height;
        } else {
            // A refused step acts as a wall: the axis stops one radius plus the skin width before
            // the face. The heights place the limit between 0.45 and 0.6.
            EXPECT_NEAR(end.x, -0.5f - CharacterMotor::SkinWidth, 0.01f) << c.height;
            EXPECT_NEAR(end.y, RestingHeight(), 0.01f) << c.height;
        }
    }
}

TEST_F(Movement, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    harness::Floor();
    harness::Box("Wall", {2.5f, 1.5f, 0.0f}, {1.0f, 3.0f, 40.0f});
    CharacterMotor& body = Body({0.0f, RestingHeight(), 0.0f});
    Walker walker(body);
    walker.desired = Vector3(1.0f, 0.0f, 1.0f) * (4.0f / std::sqrt(2.0f));
    float maxX = -1.0f;
    for (int i = 0; i < 100; ++i) {
        t.Steps(1);
        // Tracked on every step, so a brief dip into the wall is caught even if the body is pushed
        // out again later.
        maxX = engine::Mathf::Max(maxX, body.TransientPosition().x);
    }
    EXPECT_LE(maxX, 2.0f - 0.5f) << "never into the wall";
    // Along the wall at the part of the speed that is parallel to it.
    EXPECT_GT(body.TransientPosition().z, 2.0f * 4.0f / std::sqrt(2.0f) * 0.9f);
    EXPECT_TRUE(body.Grounding().isStableOnGround);
    EXPECT_EQ(walker.left, 0);
}

TEST_F(Movement, ABodyStartingInsideGeometryIsPushedOut) {
    const struct {
        const char* name;
        Vector3 start;
        Vector3 expected;
    } cases[] = {
        {"into a wall's side",
         {1.3f, RestingHeight(), 0.0f},
         {1.5f - 0.5f - CharacterMotor::SkinWidth, RestingHeight(), 0.0f}},
        {"sunk into the floor", {-3.0f, -0.3f, 0.0f}, {-3.0f, RestingHeight(), 0.0f}},
    };
    for (const auto& c : cases) {
        harness::PhysicsApp app;
        harness::Floor();
        harness::Box("Wall", {2.5f, 1.5f, 0.0f}, {2.0f, 3.0f, 4.0f});
        CharacterMotor& body = Body(c.start);
        Walker walker(body);
        walker.gravity = vec::Zero;
        // A single step must resolve the whole overlap; with gravity off nothing else moves the
        // body.
        app.Steps(1);
        const Vector3 end = body.TransientPosition();
        EXPECT_NEAR(end.x, c.expected.x, 0.01f) << c.name;
        EXPECT_NEAR(end.y, c.expected.y, 0.01f) << c.name;
        std::array<Collider*, 4> touching{};
        // Checks against all layers, so being pushed out of one collider into another would fail
        // here.
        EXPECT_EQ(body.CharacterOverlap(end, body.TransientRotation(), touching, AllLayers,
                                        QueryTriggerInteraction::Ignore),
                  0)
            << c.name;
    }
}

class Conveyor final : public engine::motor::IPlatformController {
public:
    Vector3 velocity{2.0f, 0.0f, 0.0f};
    void UpdateMovement(Vector3& goalPosition, Quaternion&, float deltaTime) override {
        // The goal arrives holding a position and is advanced in place: 2 m/s gives 0.04 m per
        // step.
        goalPosition += velocity * deltaTime;
    }
};

TEST_F(Movement, APlatformCarriesWhoStandsOnItAndGivesItsMomentumToAJump) {
    engine::physics::BoxCollider& platform =
        harness::Box("Platform", {0.0f, 0.25f, 0.0f}, {4.0f, 0.5f, 4.0f});
    auto& mover = platform.GetGameObject().AddComponent<engine::motor::PlatformMover>();
    Conveyor conveyor;
    mover.SetController(&conveyor);
    CharacterMotor& body = Body({0.0f, RestingHeight(0.5f), 0.0f});
    Walker walker(body);
    t.Steps(51);
    EXPECT_NEAR(mover.TransientPosition().x, 51 * 0.04f, 1e-3f);
    // The body trails the mover by one step, 2.00 m against 2.04 m, because the first step only
    // finds the platform.
    EXPECT_NEAR(body.TransientPosition().x, 50 * 0.04f, 0.02f) << "carried from its first grounded step";
    EXPECT_NEAR(body.TransientPosition().y, RestingHeight(0.5f), 2e-3f);
    EXPECT_EQ(body.AttachedMover(), &mover);
    EXPECT_NEAR(body.Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(body.BaseVelocity().x, 0.0f, 1e-4f) << "the motor's own velocity leaves the platform's out";

    // The Walker adds this once at its next velocity update and forces itself off the ground in
    // the same call; without that the ground probe would hold it down.
    walker.impulse = {0.0f, 8.0f, 0.0f};
    t.Steps(3);
    EXPECT_EQ(body.AttachedMover(), nullptr);
    // With no wish the Walker leaves its horizontal velocity alone in the air, so the 2 m/s seen
    // here can only come from the platform.
    EXPECT_NEAR(body.BaseVelocity().x, 2.0f, 1e-3f) << "kept the platform's momentum";
    // Three steps at about 8, 7.4 and 6.8 m/s rise roughly 0.44 m above the platform's top at 0.5.
    EXPECT_GT(body.TransientPosition().y, 0.8f);
}

TEST_F(Movement, WalkingOffALedgeLeavesTheGroundOnceAndLandsOnce) {
    harness::Floor();
    harness::Box("Ledge", {0.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 4.0f});
    CharacterMotor& body = Body({0.0f, RestingHeight(3.0f), 0.0f});
    Walker walker(body);
    walker.desired = {3.0f, 0.0f, 0.0f};
    t.Steps(1);
    ASSERT_EQ(walker.landed, 1);
    // The edge is at x 2 and 120 steps cover 7.2 m, enough to walk off, fall 3 m and go on along
    // the floor. A second loss of ground at the edge or after landing would raise the counters.
    t.Steps(120);
    EXPECT_EQ(walker.left, 1);
    EXPECT_EQ(walker.landed, 2);
    EXPECT_NEAR(body.TransientPosition().y, RestingHeight(), 2e-3f);
    EXPECT_GT(body.TransientPosition().x, 2.5f);
}

TEST_F(Movement, TheSameInputsGiveTheSameResults) {
    // The scene is built anew inside the lambda, so both runs start from the same state and
    // nothing carries over between them.
    const auto run = [] {
        harness::PhysicsApp app;
        harness::Floor();
        harness::Box("Step", {1.5f, 0.15f, 0.5f}, {3.0f, 0.3f, 4.0f});
        harness::Box("Wall", {4.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 40.0f});
        CharacterMotor& a = Body({-2.0f, 2.0f, 0.0f}, "A");
        // The bodies start 1.2 m apart with radii of 0.5, leaving a 0.2 m gap, and their wishes
        // close it at 2 m/s. This brings contact between motors into the comparison along with the
        // step and the wall.
        CharacterMotor& b = Body({-2.0f, 2.0f, 1.2f}, "B");
        Walker wa(a), wb(b);
        wa.desired = {3.0f, 0.0f, 1.0f};
        wb.desired = {3.0f, 0.0f, -1.0f};
        app.Steps(150);
        return std::vector<Vector3>{a.TransientPosition(), b.TransientPosition()};
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
