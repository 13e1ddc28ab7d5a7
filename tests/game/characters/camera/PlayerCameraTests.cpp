/*
 * Drives the player camera and the interaction ray directly, with known inputs and simple box
 * geometry, and compares the results with hand-worked angles and distances. Rig feeds look input
 * to a camera that follows a child of a body, so turning the body shifts the camera's horizontal
 * limits. Aim casts a ray at boxes on one layer and logs each receiver change by name. In both,
 * data can be adjusted after construction; a Rig must also be started before its first look.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ParentConstraint.h"
#include "engine/core/Subscription.h"
#include "engine/math/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/core/units/UnitView.h"
#include "harness/PhysicsScene.h"
#include "harness/UnitWorld.h"

namespace {

using engine::Vector3;
namespace quat = engine::quat;
namespace vec = engine::vec;

// Seconds handed to the camera per look. The locked-camera test also uses it as the easing factor:
// 1 - 0.05 = 0.95 of the pitch remains after each frame.
constexpr float kFrame = 0.05f;

// A body with a follow point at eye height and a camera rig that follows it.
struct Rig : harness::UnitWorld {
    // The follow point is a child of the body, so it turns and moves with it. The camera is
    // created but not initialized here, which leaves tests room to set limits or add a constraint
    // before Start.
    Rig() {
        body = &engine::GameObject::Create("Body");
        follow = &engine::GameObject::Create("CameraFollow", &body->GetTransform());
        follow->GetTransform().SetLocalPosition(Vector3(0, 1.6f, 0));
        camera = &engine::GameObject::Create("Camera").AddComponent<game::KPlayerCamera>();
    }

    void Start() { camera->Initialize(&follow->GetTransform()); }
    // The same input is applied again on each frame, so Look(10, 0, 8) asks for 80 degrees in
    // total. It calls the camera directly and does not step the app, so components that update
    // with the app stay still.
    void Look(float x, float y, int frames = 1) {
        for (int i = 0; i < frames; ++i) camera->UpdateWithInput(kFrame, 0.0f, Vector3(x, y, 0));
    }
    // Signed yaw of a direction from the world's forward, degrees.
    static float Yaw(const Vector3& direction) {
        // Flattening the direction first keeps pitch out of the yaw. The result is signed and
        // wraps at 180 degrees.
        return vec::SignedAngle(vec::Forward, vec::ProjectOnPlane(direction, vec::Up), vec::Up);
    }
    float ViewYaw() const { return Yaw(quat::Forward(camera->GetTransform().GetRotation())); }
    float ViewPitch() const {
        const Vector3 forward = quat::Forward(camera->GetTransform().GetRotation());
        // The clamp keeps a rounding error just beyond 1 from turning Asin into NaN. The minus
        // sign makes looking down positive: forward.y = -0.5 gives 30.
        return -engine::Mathf::Asin(engine::Mathf::Clamp(forward.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    }

    engine::GameObject* body = nullptr;
    engine::GameObject* follow = nullptr;
    game::KPlayerCamera* camera = nullptr;
};

TEST(PlayerCamera, TheViewTurnsAtMostTheHorizontalLimitPastTheBodyAndFollowsItsTurns) {
    Rig r;
    r.Start();
    // Eight frames of 10 ask for 80 degrees, and the view stops at 40 from the body's forward.
    r.Look(10, 0, 8);
    EXPECT_NEAR(r.ViewYaw(), 40.0f, 0.01f);
    EXPECT_NEAR(r.Yaw(r.camera->PlanarDirection()), 40.0f, 0.01f);

    // The body turns towards the view: the view stays where it was, then may turn on.
    r.body->GetTransform().SetRotation(quat::Euler(0, 30, 0));
    r.Look(0, 0);
    EXPECT_NEAR(r.ViewYaw(), 40.0f, 0.01f);
    // With the body at 30, the right-hand limit is 30 + 40 = 70. The input asks for 40 + 50 = 90,
    // so the limit is what stops it.
    r.Look(10, 0, 5);
    EXPECT_NEAR(r.ViewYaw(), 70.0f, 0.01f);
    // And back the other way, to the limit on the left.
    r.Look(-10, 0, 20);
    // The left limit is 30 - 40 = -10; the input of -200 degrees would go far past it.
    EXPECT_NEAR(r.ViewYaw(), -10.0f, 0.01f);
    // The camera stands at the follow point.
    EXPECT_NEAR(vec::Distance(r.camera->GetTransform().GetPosition(), Vector3(0, 1.6f, 0)), 0.0f, 1e-4f);
}

TEST(PlayerCamera, PitchStaysWithinItsLimits) {
    struct Case {
        float input;
        bool invertY;
        float minAngle;
        float maxAngle;
        float expected;
    };
    // Positive input lowers the angle unless invertY is set. So 200 becomes -200 and is held at
    // -90, while -200 inverted also ends at -90. With limits -60 and 70, input -100 gives 100 and
    // is held at 70. Input -25 lies inside the limits and gives exactly 25.
    const std::vector<Case> cases = {
        {-200, false, -90, 90, 90}, {200, false, -90, 90, -90}, {-200, true, -90, 90, -90},
        {100, false, -60, 70, -60}, {-100, false, -60, 70, 70}, {-25, false, -90, 90, 25},
    };
    for (const Case& c : cases) {
        Rig r;
        r.camera->invertY = c.invertY;
        r.camera->minVerticalAngle = c.minAngle;
        r.camera->maxVerticalAngle = c.maxAngle;
        r.Start();
        r.Look(0, c.input);
        EXPECT_FLOAT_EQ(r.camera->TargetVerticalAngle(), c.expected) << c.input;
        // Looser than the check on the target angle, because Asin magnifies tiny rounding errors
        // close to straight up or down.
        EXPECT_NEAR(r.ViewPitch(), c.expected, 0.05f) << c.input;
    }
}

TEST(PlayerCamera, ALockedCameraEasesBackToLevelAndIgnoresPitchInput) {
    Rig r;
    r.Start();
    r.Look(0, -30);
    r.camera->SetLocked(true);
    r.Look(0, -50);
    // The first look left the pitch at 30. One locked frame eases it to 30 * 0.95 = 28.5, and the
    // input of -50 adds nothing; the next frame gives 27.075.
    EXPECT_FLOAT_EQ(r.camera->TargetVerticalAngle(), 30.0f * (1.0f - kFrame));
    r.Look(0, 0);
    EXPECT_FLOAT_EQ(r.camera->TargetVerticalAngle(), 30.0f * (1.0f - kFrame) * (1.0f - kFrame));
    EXPECT_NEAR(r.ViewPitch(), r.camera->TargetVerticalAngle(), 0.05f);
    // Without a parent constraint, unlocking changes the flag only.
    r.camera->SetLocked(false);
    EXPECT_FALSE(r.camera->IsLocked());
    // The angle stays near 27 instead of jumping to level, unlike the unlock with a constraint in
    // the next test.
    EXPECT_GT(r.camera->TargetVerticalAngle(), 20.0f);
}

TEST(PlayerCamera, LockingHandsTheFollowPointToItsConstraintAndUnlockingTakesItBack) {
    Rig r;
    auto& head = engine::GameObject::Create("Head");
    head.GetTransform().SetRotation(quat::Euler(0, 0, 80));
    auto& constraint = r.follow->AddComponent<engine::anim::ParentConstraint>();
    // Both axes start off, so the constraint leaves the follow point alone until the camera is
    // locked.
    constraint.translationAxis = engine::anim::ConstraintAxis::None;
    constraint.rotationAxis = engine::anim::ConstraintAxis::None;
    constraint.sources.push_back({&head.GetTransform()});
    r.Start();
    r.Look(0, -30);

    r.camera->LockRotation();
    EXPECT_EQ(constraint.GetRotationAxis(), engine::anim::ConstraintAxis::All);
    // Locking only switches the axes on; the constraint needs an app frame to turn the follow
    // point to the head's 80 degree roll.
    r.app.StepFrames(1);
    // The follow point rolled with the head.
    EXPECT_NEAR(quat::Angle(r.follow->GetTransform().GetRotation(), head.GetTransform().GetRotation()), 0.0f,
                0.01f);

    // Turned while locked, so that unlocking has a new heading to pick up: the follow point loses
    // its roll, the pitch returns to 0 and the planar direction becomes the body's 90 degrees.
    r.body->GetTransform().SetRotation(quat::Euler(0, 90, 0));
    r.camera->UnlockRotation();
    EXPECT_EQ(constraint.GetRotationAxis(), engine::anim::ConstraintAxis::None);
    EXPECT_FLOAT_EQ(r.camera->TargetVerticalAngle(), 0.0f);
    EXPECT_NEAR(quat::Angle(r.follow->GetTransform().GetLocalRotation(), quat::Identity()), 0.0f, 0.01f);
    EXPECT_NEAR(r.Yaw(r.camera->PlanarDirection()), 90.0f, 0.01f);
}

TEST(PlayerCamera, ObstructionsPullTheCameraInButNotTheBodysOwnColliders) {
    for (const bool ignoreBody : {true, false}) {
        Rig r;
        // The body's own collider just behind the follow point, and a wall further back.
        auto& backpack = engine::GameObject::Create("Backpack", &r.body->GetTransform());
        // A box 0.4 deep centred at z = -0.6 has its near face at -0.4, in front of the wall's
        // near face at -2.0.
        backpack.GetTransform().SetLocalPosition(Vector3(0, 1.6f, -0.6f));
        auto& bodyBox = backpack.AddComponent<engine::physics::BoxCollider>();
        bodyBox.SetSize(Vector3(0.4f, 0.4f, 0.4f));
        harness::Box("Wall", Vector3(0, 1.6f, -2.1f), Vector3(4, 4, 0.2f));
        // The wanted distance of 3 lies beyond both obstacles, and the very high sharpness lets
        // the eased distance settle within the single frame that is run.
        r.camera->minDistance = 3.0f;
        r.camera->distanceMovementSharpness = 10000.0f;
        r.Start();
        if (ignoreBody) {
            std::vector<engine::physics::Collider*> own;
            r.body->GetComponentsInChildren<engine::physics::Collider>(own);
            // Clearing first makes the ignore list exactly the colliders found under the body. In
            // the other pass nothing is added, so the backpack blocks the camera.
            r.camera->ClearIgnoredColliders();
            r.camera->AddIgnoredColliders(own);
        }
        r.Look(0, 0);
        // The camera stops 0.2 short of the nearest face that counts: 2.0 - 0.2 = 1.8 for the
        // wall, 0.4 - 0.2 = 0.2 for the backpack.
        const float expected = ignoreBody ? 1.8f : 0.2f;
        EXPECT_TRUE(r.camera->IsObstructed());
        EXPECT_NEAR(r.camera->CurrentDistance(), expected, 0.01f) << ignoreBody;
        EXPECT_NEAR(r.camera->GetTransform().GetPosition().z, -expected, 0.01f) << ignoreBody;
        // An obstruction shortens only the current distance; the target is kept for when the way
        // is clear.
        EXPECT_FLOAT_EQ(r.camera->TargetDistance(), 3.0f);
    }
}

// An interaction ray on a layer of interactable things at known distances ahead.
struct Aim : harness::UnitWorld {
    static constexpr int32_t Layer = 9;

    Aim() {
        data = std::make_shared<game::PlayerRaycastData>();
        // The mask needs the layer's bit, not its index. The ray shares this data object, so a
        // test may still change the mask after construction and before the cast.
        data->layers = static_cast<int32_t>(engine::physics::LayerBit(Layer));
        ray = std::make_unique<game::KPlayerInteractionRaycast>(data);
        // The callback holds this, so an Aim must stay where it was built. A null receiver is
        // logged as "none".
        watch = ray->OnReceiverChangedEvent.Connect(
            [this](game::UnitView* v) { changes.push_back(v ? v->GetName() : std::string("none")); });
    }

    // A box whose near face is `distance` ahead of the origin along +z, at x = `side`.
    game::UnitView& Thing(const std::string& name, float distance, float side = 0.0f,
                          game::FeatureFlag features = game::FeatureFlag::Interact) {
        // The box is 0.2 deep, so its centre goes 0.1 beyond the requested face: distance 2.4 puts
        // the centre at 2.5.
        auto& box = harness::Box(name, Vector3(side, 0, distance + 0.1f), Vector3(0.2f, 0.2f, 0.2f), Layer);
        auto& view = box.GetGameObject().AddComponent<game::UnitView>();
        view.data.asset = Data(name, game::CategoryFlag::Item, game::SubcategoryFlag::None, features);
        return view;
    }
    // The direction is deliberately not of unit length; a later check expects the ray to store it
    // normalized.
    void Cast(float side = 0.0f) { ray->Raycast(Vector3(side, 0, 0), Vector3(0, 0, 3)); }

    std::shared_ptr<game::PlayerRaycastData> data;
    std::unique_ptr<game::KPlayerInteractionRaycast> ray;
    std::vector<std::string> changes;
    // Declared last and so destroyed first, before the list its callback writes to and the ray it
    // listens to.
    engine::Subscription watch;
};

TEST(InteractionRay, OnlyInteractableUnitsWithinReachBecomeTheReceiver) {
    struct Case {
        float distance;
        game::FeatureFlag features;
        int32_t layers;
        bool expected;
    };
    const int32_t layer = static_cast<int32_t>(engine::physics::LayerBit(Aim::Layer));
    // The first two rows bracket the reach, which lies between 2.4 and 2.6. The Scan rows show
    // that the Interact flag decides, alone or combined with others.
    const std::vector<Case> cases = {
        {2.4f, game::FeatureFlag::Interact, layer, true},
        {2.6f, game::FeatureFlag::Interact, layer, false},
        {1.0f, game::FeatureFlag::Scan, layer, false},
        {1.0f, game::FeatureFlag::Scan | game::FeatureFlag::Interact, layer, true},
        // The data's default: no layer, nothing is ever found.
        {1.0f, game::FeatureFlag::Interact, 0, false},
    };
    for (const Case& c : cases) {
        Aim a;
        a.data->layers = c.layers;
        auto& thing = a.Thing("Thing", c.distance, 0.0f, c.features);
        a.Cast();
        EXPECT_EQ(a.ray->GetReceiver(), c.expected ? &thing : nullptr) << c.distance;
        // Finding nothing when there was no receiver before is not a change, so no event is
        // expected.
        EXPECT_EQ(a.changes.size(), c.expected ? 1u : 0u) << c.distance;
    }
}

TEST(InteractionRay, RaisesOneChangePerChangeOfReceiver) {
    Aim a;
    a.Thing("Left", 1.0f, -1.0f);
    a.Thing("Right", 1.0f, 1.0f);
    // A collider whose object carries no unit, and a unit on a parent of a collider: neither.
    harness::Box("Crate", Vector3(3, 0, 1.1f), Vector3(0.2f, 0.2f, 0.2f), Aim::Layer);
    auto& shelf = a.Thing("Shelf", 1.0f, 5.0f);
    auto& part = harness::Box("ShelfPart", Vector3(5, 0, 0.7f), Vector3(0.2f, 0.2f, 0.2f), Aim::Layer);
    part.GetTransform().SetParent(&shelf.GetTransform());
    // Repeated casts at the same unit log "Left" once. Then x = 1 gives "Right" and x = 0 gives
    // "none". The crate at 3 and the shelf part at 5 leave the receiver empty, so they add
    // nothing, and the last cast logs "Left" again. The part's near face at 0.6 hides the shelf
    // itself, whose face is at 1.0.
    for (int i = 0; i < 5; ++i) a.Cast(-1.0f);
    a.Cast(1.0f);
    a.Cast(1.0f);
    a.Cast(0.0f);
    a.Cast(3.0f);
    a.Cast(5.0f);
    a.Cast(-1.0f);
    EXPECT_EQ(a.changes, (std::vector<std::string>{"Left", "Right", "none", "Left"}));
    EXPECT_EQ(a.ray->GetRay().direction, vec::Forward);
}

TEST(InteractionRay, ADestroyedReceiverIsReportedGoneOnTheNextCast) {
    Aim a;
    auto& thing = a.Thing("Loot", 1.0f);
    a.Cast();
    ASSERT_TRUE(a.ray->HasReceiver());
    engine::Object::Destroy(&thing.GetGameObject());
    // The frame lets the destruction take effect. HasReceiver turns false at once, but the event
    // waits for the next cast, and the second cast must not repeat it.
    a.app.StepFrames(1);
    EXPECT_FALSE(a.ray->HasReceiver());
    a.Cast();
    a.Cast();
    EXPECT_EQ(a.changes, (std::vector<std::string>{"Loot", "none"}));
}

}  // namespace
