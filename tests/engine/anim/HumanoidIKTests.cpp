/*
 * Exercises HumanoidIK on a small rig that is built anew for each test. The tests set effector
 * targets and weights, call Solve themselves, and compare world positions and yaw angles with
 * values worked out from the rig's layout. An effector's weight only counts under the overall
 * weight, so both have to be above 0 before a target pulls its bone. A solve starts from the rest
 * pose and not from the last result, which is why one test can solve several times with changing
 * weights.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/HumanoidIK.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "harness/ObjectBuilder.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::anim::HumanoidIK;
using engine::anim::IKChain;
using engine::anim::IKEffector;

// Compares axis by axis within 1e-4, since solved positions come out of float blending and
// rotation. A failure is reported at these lines, not at the caller's.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A body at the origin with a hand 1 m to its right and a head above it, and targets around.
class Rig : public ::testing::Test {
protected:
    // The bones are placed first and handed to the rig before Activate, so it never runs without
    // them. Grip and Lean have no parent, so moving the body cannot carry the targets along.
    Rig() {
        harness::ObjectBuilder character("Character");
        Transform& root = character.Object().GetTransform();
        body = &engine::GameObject::Create("Body", &root).GetTransform();
        hand = &engine::GameObject::Create("Hand", body).GetTransform();
        hand->SetLocalPosition({1.0f, 0.0f, 0.0f});
        head = &engine::GameObject::Create("Head", body).GetTransform();
        head->SetLocalPosition({0.0f, 1.0f, 0.0f});
        grip = &engine::GameObject::Create("Grip").GetTransform();
        grip->SetPosition({1.0f, 0.0f, 2.0f});
        grip->SetRotation(engine::quat::Euler(0.0f, 90.0f, 0.0f));
        lean = &engine::GameObject::Create("Lean").GetTransform();
        lean->SetPosition({0.0f, 0.0f, 1.0f});
        ik = &character
                  .With<HumanoidIK>([&](HumanoidIK& rig) {
                      rig.body = body;
                      rig.rightHand = hand;
                      rig.head = head;
                  })
                  .Activate<HumanoidIK>();
    }

    animtest::AnimApp a;
    Transform* body = nullptr;
    Transform* hand = nullptr;
    Transform* head = nullptr;
    Transform* grip = nullptr;
    Transform* lean = nullptr;
    HumanoidIK* ik = nullptr;
};

TEST_F(Rig, ASolvePullsEachBoneFromItsRestPoseByTheWeights) {
    ik->SetEffectorTarget(IKEffector::RightHand, grip);
    ik->SetEffectorPositionWeight(IKEffector::RightHand, 0.5f);
    ik->SetEffectorRotationWeight(IKEffector::RightHand, 1.0f);

    // Nothing moves until a solve, and nothing at overall weight 0.
    ik->Solve();
    ExpectNear(hand->GetPosition(), {1.0f, 0.0f, 0.0f});
    ik->SetWeight(2.0f);  // clamped to 1
    EXPECT_EQ(ik->GetWeight(), 1.0f);
    // Stepping frames does not solve by itself, even with the weight at 1: the hand stays where it
    // was until Solve is called.
    a.t.app.StepFrames(3);
    ExpectNear(hand->GetPosition(), {1.0f, 0.0f, 0.0f});

    // The grip is at z 2 and the hand rests at z 0, so position weight 0.5 stops at z 1, while
    // rotation weight 1 takes over the full 90 degrees.
    ik->Solve();
    ExpectNear(hand->GetPosition(), {1.0f, 0.0f, 1.0f});
    EXPECT_NEAR(engine::quat::EulerAngles(hand->GetRotation()).y, 90.0f, 1e-3f);
    ExpectNear(ik->GetEffector(IKEffector::RightHand).solvedPosition, {1.0f, 0.0f, 1.0f});
    // Solving again starts from the rest pose, so partial weights do not creep.
    ik->Solve();
    // Starting from the previous result would bring z to 1.5 and then 1.75 instead of leaving it
    // at 1.
    ik->Solve();
    ExpectNear(hand->GetPosition(), {1.0f, 0.0f, 1.0f});
    // Counts calls to Solve, including the first one at overall weight 0. The three stepped frames
    // add nothing.
    EXPECT_EQ(ik->GetSolveCount(), 4);

    // Weight 0 brings the bones back to rest instead of leaving them at the last solved pose.
    ik->SetWeight(0.0f);
    ik->Solve();
    ExpectNear(hand->GetPosition(), {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(engine::quat::EulerAngles(hand->GetRotation()).y, 0.0f, 1e-3f);
}

TEST_F(Rig, TheBodyCarriesTheLimbsAndTheHeadKeepsItsRotationByItsWeight) {
    lean->SetRotation(engine::quat::Euler(0.0f, 90.0f, 0.0f));
    ik->SetWeight(1.0f);
    ik->SetEffectorTarget(IKEffector::Body, lean);
    ik->SetEffectorPositionWeight(IKEffector::Body, 1.0f);
    ik->SetEffectorRotationWeight(IKEffector::Body, 1.0f);
    ik->Solve();
    ExpectNear(body->GetPosition(), {0.0f, 0.0f, 1.0f});
    // The hand's offset (1, 0, 0) becomes (0, 0, -1) after the 90 degree turn, and the body's
    // position (0, 0, 1) brings it to the origin.
    ExpectNear(hand->GetPosition(), {0.0f, 0.0f, 0.0f});  // turned with the body
    EXPECT_NEAR(engine::quat::EulerAngles(head->GetRotation()).y, 90.0f, 1e-3f);

    ik->SetMaintainHeadRotationWeight(1.0f);
    ik->Solve();
    EXPECT_NEAR(engine::quat::EulerAngles(head->GetRotation()).y, 0.0f, 1e-3f);
    // Half way between the carried yaw of 90 and the head's own yaw of 0.
    ik->SetMaintainHeadRotationWeight(0.5f);
    ik->Solve();
    EXPECT_NEAR(engine::quat::EulerAngles(head->GetRotation()).y, 45.0f, 1e-3f);
}

TEST_F(Rig, BendGoalsAndFlagsAreHeldAndUnknownEffectorsRefused) {
    ik->SetBendGoal(IKChain::LeftArm, lean);
    ik->SetBendGoalWeight(IKChain::LeftArm, 0.25f);
    ik->SetEffectChildNodes(IKEffector::Body, true);
    EXPECT_EQ(ik->GetChain(IKChain::LeftArm).bendGoal, lean);
    EXPECT_EQ(ik->GetChain(IKChain::LeftArm).weight, 0.25f);
    EXPECT_TRUE(ik->GetEffector(IKEffector::Body).effectChildNodes);

    ik->SetBendGoal(IKChain::LeftArm, nullptr);
    EXPECT_EQ(ik->GetChain(IKChain::LeftArm).bendGoal, nullptr);

    // Setters given a value outside the enum log a warning and return, while the getter below
    // throws, having no effector to hand back.
    ik->SetEffectorPositionWeight(static_cast<IKEffector>(12), 1.0f);
    ik->SetBendGoalWeight(static_cast<IKChain>(-1), 1.0f);
    EXPECT_TRUE(a.t.log->Contains(engine::LogLevel::Warning, "there is no IK effector 12"));
    EXPECT_TRUE(a.t.log->Contains(engine::LogLevel::Warning, "there is no IK chain -1"));
    EXPECT_THROW(ik->GetEffector(static_cast<IKEffector>(5)), engine::ArgumentOutOfRangeException);

    // A target that is destroyed is let go.
    ik->SetWeight(1.0f);
    ik->SetEffectorTarget(IKEffector::RightHand, grip);
    ik->SetEffectorPositionWeight(IKEffector::RightHand, 1.0f);
    // With both weights at 1, a live grip would pull the hand to z 2, so a hand at rest shows that
    // the target was dropped. The grip pointer dangles from here on.
    engine::Object::DestroyImmediate(&grip->GetGameObject());
    ik->Solve();
    ExpectNear(hand->GetPosition(), {1.0f, 0.0f, 0.0f});
}

}  // namespace
