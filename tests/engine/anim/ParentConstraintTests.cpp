/*
 * Checks that ParentConstraint moves an object to the weighted blend of its sources, limited to
 * the chosen axes and mixed with the object's own pose. Constrained builds a scene with one source
 * and one follower, and a test changes the constraint before running it, either through a stepped
 * frame or by calling Apply directly. The follower starts at a height the source does not share,
 * so an axis that is left alone shows up in the result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/ParentConstraint.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "harness/TestApp.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::anim::ConstraintAxis;
using engine::anim::ParentConstraint;
namespace quat = engine::quat;

// Checks each axis on its own, so one failing run shows every axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// An object at (0, 1, 0) facing forward, constrained to a source at (4, 0, 2) turned 90 degrees.
struct Constrained : harness::TestApp {
    Constrained() {
        engine::SceneManager::Current().CreateScene("Constraint");
        source = &engine::GameObject::Create("Source").GetTransform();
        source->SetPositionAndRotation(Vector3(4, 0, 2), quat::Euler(0, 90, 0));
        object = &engine::GameObject::Create("Follower").GetTransform();
        object->SetPosition(Vector3(0, 1, 0));
        constraint = &object->GetGameObject().AddComponent<ParentConstraint>();
        // Only the transform is given; the entry's weight and offsets keep their defaults, which
        // act as weight 1 and no offset in the tests below.
        constraint->sources.push_back({source});
    }

    engine::Transform* source = nullptr;
    engine::Transform* object = nullptr;
    ParentConstraint* constraint = nullptr;
};

TEST(ParentConstraint, DrivesOnlyTheAxesItIsGiven) {
    struct Case {
        ConstraintAxis translation;
        ConstraintAxis rotation;
        Vector3 position;
        float yaw;
    };
    // An axis that is not driven keeps the follower's own value. With X and Z the height stays 1,
    // giving (4, 1, 2), and driving rotation X alone changes nothing because the source is turned
    // only about Y.
    const std::vector<Case> cases = {
        {ConstraintAxis::All, ConstraintAxis::All, {4, 0, 2}, 90},
        {ConstraintAxis::None, ConstraintAxis::All, {0, 1, 0}, 90},
        {ConstraintAxis::All, ConstraintAxis::None, {4, 0, 2}, 0},
        {ConstraintAxis::X | ConstraintAxis::Z, ConstraintAxis::X, {4, 1, 2}, 0},
        {ConstraintAxis::None, ConstraintAxis::Y, {0, 1, 0}, 90},
    };
    for (const Case& c : cases) {
        Constrained t;
        t.constraint->SetTranslationAxis(c.translation);
        t.constraint->SetRotationAxis(c.rotation);
        t.app.StepFrames(1);
        ExpectNear(t.object->GetPosition(), c.position);
        // The angle covers the whole orientation, so a stray pitch or roll would fail here as well
        // as a wrong yaw.
        EXPECT_NEAR(quat::Angle(t.object->GetRotation(), quat::Euler(0, c.yaw, 0)), 0.0f, 0.05f);
    }
}

TEST(ParentConstraint, BlendsItsSourcesAndItsWeightWithTheOwnPose) {
    Constrained t;
    auto& second = engine::GameObject::Create("Second").GetTransform();
    second.SetPosition(Vector3(0, 0, 2));
    t.constraint->sources.push_back({&second, 3.0f, Vector3(0, 0, 0), Vector3(0, 0, 0)});
    t.constraint->SetRotationAxis(ConstraintAxis::None);
    // The weights are divided by their sum: x is (4 * 1 + 0 * 3) / 4 = 1, while y and z are the
    // same in both sources.
    t.constraint->Apply();
    // (4,0,2) weighs 1, (0,0,2) weighs 3.
    ExpectNear(t.object->GetPosition(), Vector3(1, 0, 2));

    // Half way from the own pose, offsets in the source's own axes.
    Constrained h;
    h.constraint->weight = 0.5f;
    h.constraint->sources[0].translationOffset = Vector3(0, 0, 1);
    h.constraint->Apply();
    // The source faces +x after its turn, so the offset (0, 0, 1) moves the goal to (5, 0, 2).
    // Half way there from (0, 1, 0) is (2.5, 0.5, 1).
    ExpectNear(h.object->GetPosition(), Vector3(2.5f, 0.5f, 1.0f));
    EXPECT_NEAR(quat::Angle(h.object->GetRotation(), quat::Euler(0, 45, 0)), 0.0f, 0.05f);
}

TEST(ParentConstraint, WithoutALiveSourceOrWhenInactiveTheObjectStays) {
    // The first pass leaves an entry whose source is gone, the second switches the constraint off
    // with its source alive. Both must keep the start pose and not fall to the origin.
    for (const bool destroySource : {true, false}) {
        Constrained t;
        if (destroySource)
            engine::Object::DestroyImmediate(&t.source->GetGameObject());
        else
            t.constraint->constraintActive = false;
        t.app.StepFrames(1);
        ExpectNear(t.object->GetPosition(), Vector3(0, 1, 0));
        EXPECT_NEAR(quat::Angle(t.object->GetRotation(), quat::Identity()), 0.0f, 0.01f);
    }
}

}  // namespace
