/*
 * Drives CharacterMotor through its public switches and queries, and checks what it reports to its
 * controller. Most tests place a body over the fixture's floor, attach a Walker, advance fixed
 * steps and then read the grounding, the pose and the Walker's counters. Two poses matter
 * throughout: the simulated one, which the steps and the capsule use, and the transform, which may
 * lag behind it or be left alone. The last fixture writes a motor template to disk and loads it
 * through the asset database, covering both accepted and refused tuning.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MotorFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/motor/MotorRegistration.h"
#include "engine/motor/MotorSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/SceneManager.h"

namespace {

using namespace motortest;
using engine::physics::AllLayers;
using engine::physics::Physics;
using engine::physics::QueryTriggerInteraction;

class MotorApi : public ::testing::Test {
protected:
    // The member t is constructed before this body runs, so the app already exists when the floor
    // is added.
    MotorApi() { harness::Floor(); }
    harness::PhysicsApp t;
};

TEST_F(MotorApi, ForcedUngroundingSkipsTheGroundForItsTime) {
    CharacterMotor& body = Body({0.0f, RestingHeight(), 0.0f});
    Walker walker(body);
    // Without gravity the body hovers at resting height while forced off, so the ground is still
    // in reach when the time runs out.
    walker.gravity = vec::Zero;
    t.Steps(2);
    ASSERT_TRUE(body.Grounding().isStableOnGround);
    body.ForceUnground(0.1f);
    EXPECT_TRUE(body.MustUnground());
    int ungrounded = 0;
    for (int i = 0; i < 10; ++i) {
        t.Steps(1);
        if (!body.Grounding().isStableOnGround) ++ungrounded;
    }
    // 0.1 s at 0.02 s per step is five steps; a sixth is allowed because the countdown works on
    // rounded floats.
    EXPECT_GE(ungrounded, 5);
    EXPECT_LE(ungrounded, 6);
    EXPECT_FALSE(body.MustUnground());
    EXPECT_TRUE(body.Grounding().isStableOnGround);
    EXPECT_EQ(walker.left, 1);
    // The first landing came during the two settling steps, the second when the forced time ended.
    EXPECT_EQ(walker.landed, 2);
}

TEST_F(MotorApi, TheSolvingSwitchesTurnOffGroundingAndCollisions) {
    harness::Box("Wall", {2.5f, 1.5f, 0.0f}, {1.0f, 3.0f, 4.0f});
    CharacterMotor& body = Body({0.0f, 1.0f, 0.0f});
    Walker walker(body);
    body.SetGroundSolving(false);
    t.Steps(60);
    EXPECT_FALSE(body.Grounding().foundAnyGround);
    // Ground solving only switches off the probe. The movement sweep still meets the floor, so the
    // body comes to rest without being reported as grounded.
    EXPECT_NEAR(body.TransientPosition().y, RestingHeight(), 0.01f) << "still stopped by the floor";

    body.SetGroundSolving(true);
    body.SetCollisionSolving(false);
    walker.gravity = vec::Zero;
    walker.desired = {3.0f, 0.0f, 0.0f};
    // 100 steps are 2 s, so 3 m/s covers 6 m. The wall spans x 2 to 3, and reaching x 5 means the
    // body went through it.
    t.Steps(100);
    EXPECT_GT(body.TransientPosition().x, 5.0f) << "through the wall";
}

TEST_F(MotorApi, TheControllerCanRefuseColliders) {
    harness::Box("Wall", {2.5f, 1.5f, 0.0f}, {1.0f, 3.0f, 4.0f});
    CharacterMotor& body = Body({0.0f, RestingHeight(), 0.0f});
    Walker walker(body);
    walker.desired = {3.0f, 0.0f, 0.0f};
    // Only the wall is refused, so the floor still carries the body. A refused collider must not
    // raise OnMovementHit either, hence the zero hits below.
    walker.valid = [](const Collider& c) { return c.GetName() != "Wall"; };
    t.Steps(100);
    EXPECT_GT(body.TransientPosition().x, 5.0f);
    EXPECT_EQ(walker.hits, 0);
}

TEST_F(MotorApi, ASwitchedOffMotorStaysWhereItIsPlacedAndProbesOnRequest) {
    CharacterMotor& body = Body({0.0f, 2.0f, 0.0f});
    Walker walker(body);
    body.SetEnabled(false);
    t.Steps(20);
    EXPECT_EQ(body.TransientPosition(), Vector3(0.0f, 2.0f, 0.0f)) << "no simulation of its own";

    // Placed by replication: the simulated pose moves, the transform is left alone.
    body.SetSimulatedPose({1.0f, RestingHeight(), 0.0f}, engine::quat::Identity());
    EXPECT_EQ(body.GetTransform().GetPosition(), Vector3(0.0f, 2.0f, 0.0f));
    std::vector<std::string> calls;
    walker.calls = &calls;
    // The probe works on the pose in its arguments, here 0.04 m under resting height, and stores
    // only the grounding result. Of the controller's callbacks it raises just PostGroundingUpdate,
    // which is what counts the landing.
    body.UpdateGroundingAt({1.0f, RestingHeight() - 0.04f, 0.0f}, engine::quat::Identity(), 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"grounding"}));
    EXPECT_TRUE(body.Grounding().isStableOnGround);
    EXPECT_EQ(walker.landed, 1);
    EXPECT_EQ(body.TransientPosition(), Vector3(1.0f, RestingHeight(), 0.0f)) << "the probe does not move it";

    body.ForceUnground(0.05f);
    // This pose is at resting height, where the floor would be found, so the loss of ground comes
    // from ForceUnground alone.
    body.UpdateGroundingAt({1.0f, RestingHeight(), 0.0f}, engine::quat::Identity(), 0.02f);
    EXPECT_EQ(walker.left, 1) << "forced off the ground";
    body.UpdateGroundingAt({1.0f, 5.0f, 0.0f}, engine::quat::Identity(), 0.02f);
    body.UpdateGroundingAt({1.0f, 5.0f, 0.0f}, engine::quat::Identity(), 0.02f);
    EXPECT_FALSE(body.Grounding().foundAnyGround) << "nothing below, far up";

    body.SetBaseVelocity({1.0f, 0.0f, 0.0f});
    // 1 m in 0.02 s is 50 m/s. The base velocity set just before must not be subtracted from it,
    // and a zero time step yields zero instead of a division by zero.
    EXPECT_EQ(body.GetVelocityForMovePosition({0, 0, 0}, {1, 0, 0}, 0.02f), Vector3(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(body.GetVelocityForMovePosition({0, 0, 0}, {1, 0, 0}, 0.0f), vec::Zero);

    // Enabling discards the simulated pose at x 1 and takes up the transform, which
    // SetSimulatedPose had left in place.
    body.SetEnabled(true);
    EXPECT_EQ(body.TransientPosition(), body.GetTransform().GetPosition()) << "resumes from its transform";
}

// Step order is part of the contract, because a motor that moves earlier changes what later ones
// collide with. Disabling and enabling a motor puts it at the back of the queue.
TEST_F(MotorApi, MotorsStepInTheOrderTheyWereEnabled) {
    std::vector<std::string> order;
    struct Named final : engine::motor::ICharacterMotorController {
        std::string name;
        std::vector<std::string>* order;
        void BeforeCharacterUpdate(float) override { order->push_back(name); }
        void PostGroundingUpdate(float) override {}
        void UpdateRotation(Quaternion&, float) override {}
        void UpdateVelocity(Vector3&, float) override {}
        void OnMovementHit(Collider&, const Vector3&, const Vector3&,
                           engine::motor::HitStabilityReport&) override {}
        void AfterCharacterUpdate(float) override {}
        bool IsColliderValidForCollisions(const Collider&) override { return true; }
    };
    std::array<Named, 3> controllers;
    std::array<CharacterMotor*, 3> motors{};
    for (size_t i = 0; i < 3; ++i) {
        controllers[i].name = std::string(1, static_cast<char>('A' + i));
        controllers[i].order = &order;
        // Bodies 3 m apart with a radius of 0.5 cannot touch, so contacts play no part in the
        // order.
        motors[i] = &Body({3.0f * static_cast<float>(i), 1.0f, 0.0f}, controllers[i].name);
        motors[i]->SetController(&controllers[i]);
    }
    t.Steps(2);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
    order.clear();
    motors[0]->SetEnabled(false);
    motors[0]->SetEnabled(true);
    t.Steps(1);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(MotorApi, TheBodysOwnQueriesNeverSeeItsCapsule) {
    CharacterMotor& body = Body({0.0f, RestingHeight(), 0.0f});
    Walker walker(body);
    t.Steps(1);
    ASSERT_NE(body.Capsule(), nullptr);
    std::array<Collider*, 4> found{};
    // Zero also means the floor is not overlapped: a resting body floats the skin width above it.
    EXPECT_EQ(body.CharacterOverlap(body.TransientPosition(), body.TransientRotation(), found, AllLayers,
                                    QueryTriggerInteraction::Collide),
              0);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.0f, 1.0f, 0.0f}, 0.1f, found), 1) << "others see it";
    EXPECT_EQ(found[0], body.Capsule());

    // The arguments are radius, height and the height of the centre above the origin.
    body.SetCapsuleDimensions(1.0f, 2.5f, 1.25f);
    engine::physics::RaycastHit hit;
    // At the new centre's height: the centre moves with the resize too.
    const float middle = body.TransientPosition().y + 1.25f;
    // From x 5 towards a radius of 1 the side is hit after 4 m. Height 2.5 less two radii leaves a
    // straight section of 0.5 m around the middle, so the side is flat there.
    ASSERT_TRUE(Physics::Raycast({5.0f, middle, 0.0f}, {-1.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f) << "the collider follows a resize";
    ASSERT_TRUE(Physics::Raycast({0.0f, middle + 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.y, middle + 1.25f, 2e-3f) << "its top is where the new centre and height put it";
    EXPECT_FLOAT_EQ(body.Capsule()->height, 2.5f);
}

// Builds its own app because the frame time has to be half the fixed step, so that some frames
// fall between two steps.
TEST(MotorInterpolation, TheTransformShowsThePoseBetweenStepsAndTheCapsuleTheSimulatedOne) {
    engine::ApplicationSettings settings;
    settings.frameTime = 0.01f;  // two frames per fixed step
    settings.fixedDeltaTime = 0.02f;
    harness::TestApp t(settings);
    engine::SceneManager::Current().CreateScene("Interpolation");
    CharacterMotor& body = Body({0.0f, 1.0f, 0.0f});
    body.interpolate = true;
    Walker walker(body);
    walker.gravity = vec::Zero;
    walker.desired = {1.0f, 0.0f, 0.0f};
    body.SetGroundSolving(false);
    t.app.StepFrames(5);
    const float simulated = body.TransientPosition().x;
    const float shown = body.GetTransform().GetPosition().x;
    EXPECT_LT(shown, simulated);
    // At 1 m/s a step covers 0.02 m, so the shown pose can trail the simulated one by at most that
    // much.
    EXPECT_GT(shown, simulated - 0.02f);
    engine::physics::RaycastHit hit;
    // The body stands at y 1 and is 2 m high, so a ray at y 2 meets the capsule's side at its
    // middle, one radius from the axis.
    ASSERT_TRUE(Physics::Raycast({5.0f, 2.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.point.x, simulated + 0.5f, 2e-3f) << "the capsule is where the simulation is";

    // The sixth frame runs a fixed step, the seventh none.
    body.SetPosition({10.0f, 1.0f, 0.0f});
    t.app.StepFrames(1);
    // SetPosition bypasses interpolation by default, so both ends of the blend start at 10 and the
    // step only adds the walk.
    EXPECT_GE(body.GetTransform().GetPosition().x, 10.0f) << "no glide from the old place when bypassed";
    EXPECT_LE(body.GetTransform().GetPosition().x, body.TransientPosition().x);
    body.SetPosition({20.0f, 1.0f, 0.0f}, false);
    EXPECT_EQ(body.GetTransform().GetPosition().x, 20.0f);
    t.app.StepFrames(1);
    // Passing false keeps the last step's start, x 10, as the blend's origin. The transform shows
    // 20 at once, but the next frame blends again: 10 + (20 - 10) * 0.5 = 15.
    EXPECT_NEAR(body.GetTransform().GetPosition().x, 15.0f, 1e-3f)
        << "half way from the last step's start to the new place, half a step on";
}

class MotorAssets : public ::testing::Test {
protected:
    MotorAssets() {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        _root = std::filesystem::temp_directory_path() / ("motor_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "templates");
        engine::physics::RegisterPhysicsTypes(engine::TypeRegistry::Current());
        engine::motor::RegisterMotorTypes(engine::TypeRegistry::Current());
        engine::AssetDatabase::Current().SetRoot(_root);
    }
    ~MotorAssets() override {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(_root, ec);
    }
    void Write(const std::string& fields) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the cache is cleared. The fields text is inserted as raw JSON and must
        // be a complete object.
        std::ofstream(_root / "templates" / "Body.json")
            << R"({"root": {"name": "Body", "components": [{"type": "CharacterMotor", "fields": )" << fields
            << "}]}}";
        // Each call rewrites the same path; without this, a cached earlier template could answer
        // the next load.
        engine::AssetDatabase::Current().ClearCache();
    }
    harness::PhysicsApp t;
    std::filesystem::path _root;
};

TEST_F(MotorAssets, AMotorFromATemplateSizesItsCapsule) {
    Write(R"({"capsuleRadius": 0.4, "capsuleHeight": 1.8, "capsuleYOffset": 0.9, "maxStepHeight": 0.3})");
    EXPECT_TRUE(engine::AssetDatabase::Current().Validate("templates/Body").empty());
    auto body = engine::AssetDatabase::Current().LoadTemplate("templates/Body");
    engine::GameObject& made = engine::Instantiate(*body);
    auto* motor = made.GetComponent<CharacterMotor>();
    ASSERT_NE(motor, nullptr);
    ASSERT_NE(motor->Capsule(), nullptr);
    EXPECT_FLOAT_EQ(motor->Capsule()->radius, 0.4f);
    EXPECT_FLOAT_EQ(motor->Capsule()->center.y, 0.9f);
    EXPECT_FLOAT_EQ(motor->maxStepHeight, 0.3f);
}

TEST_F(MotorAssets, BadTuningFailsToLoadNamingTheField) {
    const struct {
        const char* fields;
        const char* problem;
    } cases[] = {
        {R"({"capsuleRadius": 0})", "field 'capsuleRadius': must be greater than 0"},
        {R"({"maxStableSlopeAngle": 120})", "field 'maxStableSlopeAngle': must be between 0 and 90 degrees"},
        {R"({"maxMovementIterations": 0})", "field 'maxMovementIterations'"},
        {R"({"maxStepHeight": -1})", "field 'maxStepHeight': must not be negative"},
    };
    for (const auto& c : cases) {
        Write(c.fields);
        const auto problems = engine::AssetDatabase::Current().Validate("templates/Body");
        // Exactly one problem is expected, so a bad field must not set off further reports. The
        // text is then matched as a substring, which leaves room for context around it.
        ASSERT_EQ(problems.size(), 1u) << c.fields;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

}  // namespace
