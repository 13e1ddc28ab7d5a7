/*
 * Steps a character body through simulated physics frames and checks what its controller, casts
 * and looker do. Event tests connect listeners, run frames and read what was logged. The trigger
 * list is filled during a frame, so those tests step before they query it, while the
 * blocking-overlap and ladder probes answer from the scene as it stands at the call. Looker tests
 * run no frames: they hand in a rotation or a view direction and look at what was turned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BodyFixture.h"

namespace {

using namespace bodytest;
using Log = std::vector<std::string>;
using engine::physics::Collider;

class Controller : public ::testing::Test {
protected:
    // Members are built before this body runs, so the app already exists when the floor is placed
    // in it.
    Controller() { harness::Floor(); }
    harness::PhysicsApp t;
    game::CharacterControllerData data = DefaultData();
};

// The body starts at resting height but not yet grounded, so the first frame raises landed between
// before and the velocity event, and the second does not. Frames alone never log a view entry
// here; that takes the explicit UpdatePlayerViewRotation call.
TEST_F(Controller, EachStepRaisesTheBodysEventsInTheMotorsOrder) {
    Body body({0.0f, Resting(), 0.0f}, data);
    Log log;
    // Declared after log, so the handles are destroyed before the log their lambdas write to.
    std::vector<engine::Subscription> subscriptions;
    game::IControllerSubscriptions& events = body.events;
    subscriptions.push_back(events.OnBeforeUpdateEvent().Connect([&](float) { log.push_back("before"); }));
    subscriptions.push_back(events.OnLandedGroundEvent().Connect([&] { log.push_back("landed"); }));
    subscriptions.push_back(events.OnLeaveGroundEvent().Connect([&] { log.push_back("left"); }));
    subscriptions.push_back(
        events.OnVelocityUpdatedEvent().Connect([&](const Vector3&, float maxSpeed, float dt) {
            // Adding 0.5 before the cast rounds to the nearest millisecond; a dt of 0.02f that
            // lands just under 20 would otherwise be cut to 19.
            log.push_back("velocity max " + std::to_string(static_cast<int>(maxSpeed)) + " dt " +
                          std::to_string(static_cast<int>(dt * 1000.0f + 0.5f)));
        }));
    subscriptions.push_back(events.OnAfterUpdateEvent().Connect([&](float) { log.push_back("after"); }));
    subscriptions.push_back(
        events.OnViewRotationUpdatedEvent().Connect([&](const Vector3&) { log.push_back("view"); }));
    body.Frame(t.app, 2);
    EXPECT_EQ(log, (Log{"before", "landed", "velocity max 10 dt 20", "after", "before",
                        "velocity max 10 dt 20", "after"}));
    log.clear();
    body.controller.UpdatePlayerViewRotation({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(log, (Log{"view"}));
}

TEST_F(Controller, WalkingOffALedgeLeavesOnceAndLandsOnce) {
    // Centred at y = 1 with height 2, the ledge has its top at y = 2, the surface passed to
    // Resting, and its edge at x = 2.
    harness::Box("Ledge", {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f});
    Body body({0.0f, Resting(2.0f), 0.0f}, data);
    int left = 0, landed = 0;
    auto leave = body.events.OnLeaveGroundEvent().Connect([&] { ++left; });
    auto land = body.events.OnLandedGroundEvent().Connect([&] { ++landed; });
    body.Frame(t.app);
    // The landing on the ledge is counted before the walk starts, so the later total of 2 means
    // exactly one more landing, on the floor.
    ASSERT_EQ(landed, 1);
    body.input.move = {1.0f, 0.0f, 0.0f};
    body.Frame(t.app, 100);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(landed, 2);
    EXPECT_NEAR(body.Position().y, Resting(), 2e-3f);
}

TEST_F(Controller, IgnoredCollidersAreWalkedThroughOncePerAddition) {
    // The wall fills x = 1.5 to 2.5, so reaching x > 4 is possible only by passing through it.
    auto& wall = harness::Box("Wall", {2.0f, 1.5f, 0.0f}, {1.0f, 3.0f, 4.0f});
    Body body({0.0f, Resting(), 0.0f}, data);
    body.controller.AddIgnoredCollider(wall);
    body.controller.AddIgnoredCollider(wall);
    body.input.move = {1.0f, 0.0f, 0.0f};
    body.Frame(t.app, 60);
    EXPECT_GT(body.Position().x, 4.0f) << "through the ignored wall";

    body.controller.RemoveIgnoredCollider(wall);
    // The move input is still set, so this repeats the same walk from the start. The near face at
    // x = 1.5 now stops the capsule, whose centre stays short of it by the capsule's radius.
    body.motor.SetPosition({0.0f, Resting(), 0.0f});
    body.Frame(t.app, 60);
    EXPECT_LT(body.Position().x, 1.0f) << "one removal undoes both additions: the list has no duplicates";
}

TEST_F(Controller, AControllerThatIsGoneIsNoLongerCalled) {
    CharacterMotor& motor = harness::Object("Lone", {0.0f, Resting(), 0.0f}).AddComponent<CharacterMotor>();
    {
        // The controller is declared last in this scope and so destroyed first, while the type,
        // events and casts it was given are still alive. The motor outlives them all.
        game::ControllerEvents events;
        game::CharacterCasts casts(motor, data);
        // An empty subclass can be instantiated, so the base leaves no method pure; this test
        // needs no character behaviour.
        struct Type final : game::AbstractCharacterType {};
        Type type;
        game::CharacterController controller(type, events, casts, motor);
        EXPECT_EQ(motor.GetController(), &controller);
        EXPECT_EQ(&controller.Motor(), &motor);
    }
    EXPECT_EQ(motor.GetController(), nullptr);
    // Nothing is asserted here: the motor must simply get through its steps with no controller
    // attached.
    t.Steps(5);
}

// ---- casts

TEST_F(Controller, AtMostThreeTriggersAreRecordedAStep) {
    Body body({0.0f, Resting(), 0.0f}, data);
    // Four zones share one spot around the body, one more than a step records. They are created in
    // name order, and the checks below expect the first three to be kept.
    for (const char* name : {"Z1", "Z2", "Z3", "Z4"})
        harness::Box(name, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, ZoneLayer, true);
    harness::Box("Elsewhere", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, 7, true);
    body.Frame(t.app);
    EXPECT_EQ(body.casts.TriggerCount(), 3);
    // Builds a predicate for CastZone that matches by object name. It captures only the pointer,
    // which is fine for string literals because they live as long as the program.
    const auto named = [](const char* name) { return [name](Collider& c) { return c.GetName() == name; }; };
    EXPECT_TRUE(body.casts.CastZone(named("Z1")));
    EXPECT_TRUE(body.casts.CastZone(named("Z3")));
    EXPECT_FALSE(body.casts.CastZone(named("Z4"))) << "the fourth is invisible this step";
    EXPECT_FALSE(body.casts.CastZone(named("Elsewhere"))) << "not on the trigger layers";
}

TEST_F(Controller, WaterIsATriggerOnExactlyTheOneWaterLayer) {
    // The mask must be exactly the water layer's bit. Containing that bit is not enough: with the
    // zone layer added, the same box no longer counts as water.
    const struct {
        const char* name;
        engine::physics::LayerMask waterMask;
        bool isWater;
    } cases[] = {
        {"the water's layer", engine::physics::LayerBit(WaterLayer), true},
        {"two layers, the water's among them",
         engine::physics::LayerBit(WaterLayer) | engine::physics::LayerBit(ZoneLayer), false},
        {"another layer", engine::physics::LayerBit(ZoneLayer), false},
        {"no layer", 0u, false},
    };
    harness::Box("Water", {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f}, WaterLayer, true);
    for (const auto& c : cases) {
        game::CharacterControllerData tuning = DefaultData();
        tuning.waterLayer = c.waterMask;
        Body body({0.0f, Resting(), 0.0f}, tuning);
        body.Frame(t.app);
        // The box is recorded in every case, because recording does not depend on waterLayer; only
        // the water queries below do.
        ASSERT_EQ(body.casts.TriggerCount(), 1) << c.name;
        EXPECT_EQ(body.casts.TryEnterWaterZone(body.reference.GetPosition()) != nullptr, c.isWater) << c.name;
        // False for two different reasons: either the recorded trigger is not water, or it is and
        // the reference point is still inside it. The next check asks about y = 5, above the box's
        // top at y = 2, so there only the mask decides.
        EXPECT_FALSE(body.casts.TryExitWaterZone(body.reference.GetPosition())) << c.name;
        EXPECT_EQ(body.casts.TryExitWaterZone({0.0f, 5.0f, 0.0f}), c.isWater) << c.name << ": outside";
        // The app lives for the whole test, so this body has to go before the next case puts one
        // at the same spot.
        engine::Object::DestroyImmediate(&body.object);
    }
}

TEST_F(Controller, WithOverlapProcessingOffNothingIsRecorded) {
    harness::Box("Water", {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 4.0f}, WaterLayer, true);
    Body body({0.0f, Resting(), 0.0f}, data);
    // Switched off before the first frame, so no earlier record is left to answer the queries.
    body.casts.DisableOverlapProcessing();
    body.Frame(t.app, 2);
    EXPECT_EQ(body.casts.TriggerCount(), 0);
    EXPECT_FALSE(body.casts.CastZone([](Collider&) { return true; }));
    EXPECT_EQ(body.casts.TryEnterWaterZone(body.reference.GetPosition()), nullptr);
    // The point is outside the water, yet leaving needs a recorded water trigger, and there is
    // none.
    EXPECT_FALSE(body.casts.TryExitWaterZone({0.0f, 5.0f, 0.0f}));
    body.casts.EnableOverlapProcessing();
    body.Frame(t.app);
    EXPECT_EQ(body.casts.TriggerCount(), 1);
}

TEST_F(Controller, TheBlockingOverlapNeverSeesTheBodysOwnCapsule) {
    Body body({0.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    EXPECT_FALSE(body.casts.HasCollisionOverlap()) << "only its own capsule is there";
    // The beam spans y = 1.4 to 1.6 and cuts through the capsule. No frame is run before the
    // check, so the overlap is computed at the call.
    harness::Box("Beam", {0.0f, 1.5f, 0.0f}, {4.0f, 0.2f, 4.0f});
    EXPECT_TRUE(body.casts.HasCollisionOverlap());
}

TEST_F(Controller, ATriggerDestroyedAfterTheStepReadsAsNone) {
    auto& zone = harness::Box("Zone", {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, ZoneLayer, true);
    Body body({0.0f, Resting(), 0.0f}, data);
    body.Frame(t.app);
    ASSERT_EQ(body.casts.TriggerCount(), 1);
    engine::Object::DestroyImmediate(&zone.GetGameObject());
    t.app.Step();  // frees it
    // The slot gives null instead of a dangling collider. The CastZone predicate accepts anything,
    // so its false result means no collider was offered to it.
    EXPECT_EQ(body.casts.TriggerCollider(0), nullptr);
    EXPECT_FALSE(body.casts.CastZone([](Collider&) { return true; }));
}

// An empty component is enough, since TryGetLadder is told which type to look for and returns the
// instance it finds.
struct LadderMark final : engine::Component {};

TEST_F(Controller, TheLadderProbeAsksTheFirstTouchedInteractionCollider) {
    game::CharacterControllerData tuning = DefaultData();
    tuning.interactionLayer = engine::physics::LayerBit(6);
    Body body({0.0f, Resting(), 0.0f}, tuning);
    EXPECT_EQ(body.casts.TryGetLadder<LadderMark>(), nullptr) << "nothing touched";
    // It carries the mark and reaches from z = -0.65 to -0.45, into the capsule's side, so only
    // its layer 7 keeps it from being found.
    auto& other = harness::Box("Other", {0.0f, 1.0f, -0.55f}, {0.2f, 2.0f, 0.2f}, 7, true);
    other.GetGameObject().AddComponent<LadderMark>();
    EXPECT_EQ(body.casts.TryGetLadder<LadderMark>(), nullptr) << "not on the interaction layers";
    // Plain and Ladder touch different sides of the capsule, both on layer 6. Plain comes first
    // and has no mark, and the probe gives up there instead of trying the next collider.
    auto& plain = harness::Box("Plain", {0.0f, 1.0f, 0.55f}, {0.2f, 2.0f, 0.2f}, 6, true);
    auto& ladder = harness::Box("Ladder", {0.55f, 1.0f, 0.0f}, {0.2f, 2.0f, 0.2f}, 6, true);
    auto& mark = ladder.GetGameObject().AddComponent<LadderMark>();
    EXPECT_EQ(body.casts.TryGetLadder<LadderMark>(), nullptr) << "the first touched has no ladder";
    engine::Object::DestroyImmediate(&plain.GetGameObject());
    EXPECT_EQ(body.casts.TryGetLadder<LadderMark>(), &mark);
}

// ---- looker

TEST_F(Controller, TheLookerFacesTheLookVectorAndLeavesAZeroOneAlone) {
    Body body({0.0f, Resting(), 0.0f}, data);
    game::MovableLooker& looker = body.type.looker;
    const Quaternion start = engine::quat::Identity();

    Quaternion rotation = start;
    looker.UpdateRotation(rotation, 0.02f);
    EXPECT_EQ(rotation, start) << "no look vector yet";

    body.input.look = {1.0f, 0.0f, 0.0f};
    // Stores the look direction that UpdateRotation then turns towards; without this step the
    // rotation stays as it was.
    looker.HandleGroundedMovementInput(body.input);
    looker.UpdateRotation(rotation, 0.02f);
    const float turned = engine::vec::Angle(rotation * vec::Forward, vec::Forward);
    // The target is 90 degrees from Forward, so these bounds demand a visible turn that has not
    // arrived after one 0.02 s step.
    EXPECT_GT(turned, 0.5f);
    EXPECT_LT(turned, 89.0f) << "turned part of the way";

    game::CharacterControllerData still = DefaultData();
    still.orientationSharpness = 0.0f;
    Body other({5.0f, Resting(), 0.0f}, still);
    other.input.look = {1.0f, 0.0f, 0.0f};
    other.type.looker.HandleGroundedMovementInput(other.input);
    Quaternion unchanged = start;
    other.type.looker.UpdateRotation(unchanged, 0.02f);
    EXPECT_EQ(unchanged, start) << "a sharpness of 0 turns nothing";
}

TEST_F(Controller, ViewRotationTurnsTheViewRootOnlyWithInstantRotation) {
    const Vector3 view{1.0f, 0.5f, 0.0f};
    {
        Body body({0.0f, Resting(), 0.0f}, data);
        const Quaternion before = body.viewRoot.GetRotation();
        // Without instantRotation the call is ignored completely: neither the view root nor the
        // stored look vector changes.
        body.type.looker.UpdateViewRotation(view);
        EXPECT_EQ(body.viewRoot.GetRotation(), before);
        EXPECT_EQ(body.type.looker.LookInputVector(), vec::Zero);
        engine::Object::DestroyImmediate(&body.object);
    }
    game::CharacterControllerData instant = DefaultData();
    instant.instantRotation = true;
    Body body({0.0f, Resting(), 0.0f}, instant);
    body.type.looker.UpdateViewRotation(view);
    // Dropping y from (1, 0.5, 0) leaves (1, 0, 0), which already has length 1.
    EXPECT_EQ(body.type.looker.LookInputVector(), Vector3(1.0f, 0.0f, 0.0f))
        << "flattened onto the ground plane";
    const Vector3 faced = body.viewRoot.Forward();
    EXPECT_NEAR(faced.x, 1.0f, 1e-5f);
    EXPECT_NEAR(faced.y, 0.0f, 1e-5f);
    Quaternion rotation = engine::quat::Identity();
    body.type.looker.UpdateLookRotation(rotation, 0.02f);
    EXPECT_NEAR((rotation * vec::Forward).x, 1.0f, 1e-5f) << "instant: all the way at once";
}

}  // namespace
