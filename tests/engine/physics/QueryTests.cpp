/*
 * Checks raycasts, linecasts, sphere casts, overlaps and closest points against distances worked
 * out by hand. The fixture's tests share one fixed layout and mostly run tables of cases through
 * it, while the others build their own few shapes. Queries answer from the current transforms,
 * fields and layers, so no step is needed after a change, except that a destroyed object is
 * checked after one. Casts report the nearest hits first, whereas overlaps report colliders in the
 * order they were enabled, which decides what a short buffer keeps.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::Vector3;
using engine::physics::AllLayers;
using engine::physics::Collider;
using engine::physics::LayerBit;
using engine::physics::LayerMask;
using engine::physics::Physics;
using engine::physics::QueryTriggerInteraction;
using engine::physics::RaycastHit;

constexpr float Inf = engine::Mathf::Infinity;

// Accepts null so that a miss can be compared and printed like a hit.
std::string NameOf(const Collider* c) { return c ? c->GetName() : "(none)"; }

// The tolerance applies to each axis separately, not to the length of the difference.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A floor (top at 0), a wall whose face is at x = 4.5 (layer 3), a ball at z = 5, a trigger
// zone spanning z -6..-4 (layer 4) and a mesh shelf at y = 1 over x -7..-5.
class Queries : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the app already exists when the shapes are
    // added.
    Queries() {
        harness::Floor();
        harness::Box("Wall", {5.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 20.0f}, 3);
        harness::Sphere("Ball", {0.0f, 1.0f, 5.0f}, 0.5f);
        harness::Box("Zone", {0.0f, 1.0f, -5.0f}, {2.0f, 2.0f, 2.0f}, 4, true);
        harness::Quad("Shelf", {-6.0f, 1.0f, 0.0f}, 1.0f);
    }
    harness::PhysicsApp t;
};

// For a miss, distance and normal are placeholders that the loop does not read.
struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const char* collider;  // nullptr: a miss
    float distance;
    Vector3 normal;
};

TEST_F(Queries, RaycastHitsTheNearestAcceptedCollider) {
    const auto global = QueryTriggerInteraction::UseGlobal;
    // Distances run from the origin to the facing surface: the ball at z = 5 with radius 0.5 gives
    // 4.5, and the zone's face at z = -4 seen from -2 gives 2. The shelf is hit from both sides,
    // with the normal turned towards the ray each time.
    const RayCase cases[] = {
        {"down onto the floor", {0, 3, 0}, {0, -1, 0}, Inf, AllLayers, global, "Floor", 3.0f, {0, 1, 0}},
        {"into the wall", {0, 1, 0}, {1, 0, 0}, Inf, AllLayers, global, "Wall", 4.5f, {-1, 0, 0}},
        {"a long direction is normalised",
         {0, 1, 0},
         {10, 0, 0},
         Inf,
         AllLayers,
         global,
         "Wall",
         4.5f,
         {-1, 0, 0}},
        {"stops short of the wall", {0, 1, 0}, {1, 0, 0}, 4.0f, AllLayers, global, nullptr, 0, {}},
        {"the wall's layer masked out", {0, 1, 0}, {1, 0, 0}, Inf, ~LayerBit(3), global, nullptr, 0, {}},
        {"only the wall's layer", {0, 3, 0}, {0, -1, 0}, Inf, LayerBit(3), global, nullptr, 0, {}},
        {"starting inside a box does not hit it",
         {5, 1, 0},
         {1, 0, 0},
         Inf,
         AllLayers,
         global,
         nullptr,
         0,
         {}},
        {"a zero direction", {0, 1, 0}, {0, 0, 0}, Inf, AllLayers, global, nullptr, 0, {}},
        {"a zero distance", {0, 1, 0}, {1, 0, 0}, 0.0f, AllLayers, global, nullptr, 0, {}},
        {"the ball", {0, 1, 0}, {0, 0, 1}, Inf, AllLayers, global, "Ball", 4.5f, {0, 0, -1}},
        {"a trigger, by default", {0, 1, -2}, {0, 0, -1}, Inf, AllLayers, global, "Zone", 2.0f, {0, 0, 1}},
        {"a trigger, ignored",
         {0, 1, -2},
         {0, 0, -1},
         Inf,
         AllLayers,
         QueryTriggerInteraction::Ignore,
         nullptr,
         0,
         {}},
        {"a mesh from above", {-6, 3, 0}, {0, -1, 0}, Inf, AllLayers, global, "Shelf", 2.0f, {0, 1, 0}},
        {"a mesh from below", {-6, 0.5f, 0}, {0, 1, 0}, Inf, AllLayers, global, "Shelf", 0.5f, {0, -1, 0}},
    };
    for (const RayCase& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.collider != nullptr) << c.name << ": hit " << NameOf(hit.collider);
        // The overload without a hit result must agree with the one that fills it in.
        EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers), found)
            << c.name;
        if (!found) continue;
        EXPECT_EQ(NameOf(hit.collider), c.collider) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        ExpectNear(hit.normal, c.normal, 1e-4f, c.name);
        // The point is rebuilt from the unit direction. For the direction (10, 0, 0) this gives x
        // = 4.5, where the raw vector would give 45.
        ExpectNear(hit.point, c.origin + engine::vec::Normalized(c.direction) * c.distance, 1e-4f, c.name);
    }
}

TEST_F(Queries, TheGlobalTriggerSettingDecidesOnlyForUseGlobal) {
    // Changes the setting behind UseGlobal, while a query that names Collide still sees triggers.
    Physics::SetQueriesHitTriggers(false);
    const Vector3 origin{0, 1, -2}, back{0, 0, -1};
    EXPECT_FALSE(Physics::Raycast(origin, back, Inf, AllLayers, QueryTriggerInteraction::UseGlobal));
    EXPECT_TRUE(Physics::Raycast(origin, back, Inf, AllLayers, QueryTriggerInteraction::Collide));
    std::array<Collider*, 4> found{};
    // No trigger argument is passed, so the overlap follows the global setting and misses the
    // zone.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 1, -5}, 0.1f, found), 0);
    EXPECT_EQ(
        Physics::OverlapSphereNonAlloc({0, 1, -5}, 0.1f, found, AllLayers, QueryTriggerInteraction::Collide),
        1);
}

TEST_F(Queries, AllHitsAreNearestFirstAndBuffersKeepTheNearest) {
    const Vector3 origin{0, 1, -10}, forward{0, 0, 1};
    const auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const auto& h : hits) out.push_back(NameOf(h.collider));
        return out;
    };
    const auto all = Physics::RaycastAll(origin, forward);
    // The ray passes right through the zone, yet each collider appears once, at the face where the
    // ray enters.
    EXPECT_EQ(names(all), (std::vector<std::string>{"Zone", "Ball"}));
    ASSERT_EQ(all.size(), 2u);
    // From z = -10, the zone's face at -6 is 4 away and the ball's near side at 4.5 is 14.5 away.
    EXPECT_NEAR(all[0].distance, 4.0f, 1e-4f);
    EXPECT_NEAR(all[1].distance, 14.5f, 1e-4f);
    EXPECT_EQ(names(Physics::RaycastAll(origin, forward, Inf, AllLayers, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Ball"}));

    std::array<RaycastHit, 1> one;
    // With room for one hit the nearest is kept, and the count is what was written, not what was
    // found.
    ASSERT_EQ(Physics::RaycastNonAlloc(origin, forward, one), 1);
    EXPECT_EQ(NameOf(one[0].collider), "Zone");
    EXPECT_EQ(Physics::RaycastNonAlloc(origin, forward, std::span<RaycastHit>()), 0);

    const auto spheres = Physics::SphereCastAll(origin, 0.25f, forward);
    EXPECT_EQ(names(spheres), (std::vector<std::string>{"Zone", "Ball"}));
    ASSERT_EQ(Physics::SphereCastNonAlloc(origin, 0.25f, forward, one), 1);
    EXPECT_EQ(NameOf(one[0].collider), "Zone");
    // The sphere's front touches the face 0.25 before its centre gets there, so 4 becomes 3.75.
    // Sphere casts are given a wider tolerance than rays.
    EXPECT_NEAR(one[0].distance, 3.75f, 2e-3f);
}

TEST_F(Queries, LinecastRunsFromStartToEnd) {
    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {10, 1, 0}, hit));
    EXPECT_EQ(NameOf(hit.collider), "Wall");
    // The distance is in world units, not a fraction of the line, which would be 0.45 here.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The line ends at x = 4, half a unit short of the wall.
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {4, 1, 0}));
    // Swapping the ends meets the wall's other face at x = 5.5, again 4.5 away, with the normal
    // facing the new start.
    ASSERT_TRUE(Physics::Linecast({10, 1, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ExpectNear(hit.normal, {1, 0, 0}, 1e-4f, "the far face");
    EXPECT_FALSE(Physics::Linecast({10, 1, 0}, {0, 1, 0}, ~LayerBit(3)));
}

// The distance is how far the sphere's centre travels before contact, not how far away the contact
// point is.
struct SphereCastCase {
    const char* name;
    Vector3 origin;
    float radius;
    Vector3 direction;
    float maxDistance;
    const char* collider;
    float distance;
    Vector3 normal;
};

// The centre stops one radius short of a flat surface: 4.5 - 0.5 = 4 for the wall, which a limit
// of 3.9 does not reach. For the ball both radii count: 5 - 0.5 - 0.5 = 4. A sphere that starts
// overlapping the ball passes on through it and finds nothing behind.
TEST_F(Queries, SphereCastSkipsWhatItStartsIn) {
    const SphereCastCase cases[] = {
        {"into the wall", {0, 1, 0}, 0.5f, {1, 0, 0}, Inf, "Wall", 4.0f, {-1, 0, 0}},
        {"into the ball", {0, 1, 0}, 0.5f, {0, 0, 1}, Inf, "Ball", 4.0f, {0, 0, -1}},
        {"down onto the floor", {2, 3, 2}, 0.5f, {0, -1, 0}, Inf, "Floor", 2.5f, {0, 1, 0}},
        {"stops short", {0, 1, 0}, 0.5f, {1, 0, 0}, 3.9f, nullptr, 0, {}},
        {"starting in the ball", {0, 1, 4.8f}, 0.5f, {0, 0, 1}, Inf, nullptr, 0, {}},
        {"a zero radius is a ray", {0, 1, 0}, 0.0f, {1, 0, 0}, Inf, "Wall", 4.5f, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        const bool found = Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance);
        ASSERT_EQ(found, c.collider != nullptr) << c.name << ": hit " << NameOf(hit.collider);
        if (!found) continue;
        EXPECT_EQ(NameOf(hit.collider), c.collider) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
        ExpectNear(hit.normal, c.normal, 1e-3f, c.name);
    }
}

TEST_F(Queries, OverlapsReportWhatTouchesOrContainsTheShape) {
    std::array<Collider*, 8> found{};
    // The query is an argument, so it has filled the shared buffer before this body reads it.
    // Entries past count may be left over from an earlier query and are not looked at.
    const auto overlap = [&](int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(NameOf(found[static_cast<size_t>(i)]));
        return out;
    };
    using Names = std::vector<std::string>;
    const auto collide = QueryTriggerInteraction::Collide;
    const auto ignore = QueryTriggerInteraction::Ignore;
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({0, 0.2f, 0}, 0.5f, found)), Names{"Floor"});
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({0, 0.2f, 0}, 0.5f, found, ~LayerBit(0))), Names{});
    // The sphere's lowest point is 0.6 - 0.5 = 0.1, just clear of the floor.
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({0, 0.6f, 0}, 0.5f, found)), Names{});
    // This sphere lies wholly inside the wall, from 4.9 to 5.1, and touches no face; being
    // contained is enough.
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({5, 1, 0}, 0.1f, found)), Names{"Wall"});
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({0, 1, -5}, 0.1f, found, AllLayers, collide)),
              Names{"Zone"});
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({0, 1, -5}, 0.1f, found, AllLayers, ignore)), Names{});
    // The capsule's axis is 0.5 from the wall's face, so a radius of 0.6 reaches it and 0.4 does
    // not. Lowering the end to 0.3 takes the bottom to -0.1, into the floor.
    EXPECT_EQ(overlap(Physics::OverlapCapsuleNonAlloc({4, 1, 0}, {4, 3, 0}, 0.6f, found)), Names{"Wall"});
    EXPECT_EQ(overlap(Physics::OverlapCapsuleNonAlloc({4, 1, 0}, {4, 3, 0}, 0.4f, found)), Names{});
    EXPECT_EQ(overlap(Physics::OverlapCapsuleNonAlloc({4, 0.3f, 0}, {4, 3, 0}, 0.4f, found)), Names{"Floor"});
    // A box that reaches the wall only when turned by 45 degrees.
    const Vector3 half{0.5f, 0.5f, 0.5f};
    // Unturned, the box ends at 3.8 + 0.5 = 4.3. Turned, its corner reaches about 3.8 + 0.707 =
    // 4.507, just past the face at 4.5.
    EXPECT_EQ(overlap(Physics::OverlapBoxNonAlloc({3.8f, 1, 0}, half, found)), Names{});
    EXPECT_EQ(overlap(Physics::OverlapBoxNonAlloc({3.8f, 1, 0}, half, found, engine::quat::Euler(0, 45, 0))),
              Names{"Wall"});
    EXPECT_EQ(overlap(Physics::OverlapSphereNonAlloc({-6, 1, 0}, 0.2f, found)), Names{"Shelf"});
    // An empty buffer gives a count of zero even though the sphere overlaps the floor.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 1.0f, std::span<Collider*>()), 0);
}

TEST(OverlapBuffers, KeepTheFirstEnabledThatFit) {
    harness::PhysicsApp t;
    // The four boxes coincide, so distance cannot separate them and the order of enabling alone
    // picks the three that fit.
    for (const char* name : {"A", "B", "C", "D"}) harness::Box(name, {0, 0, 0}, {1, 1, 1});
    std::array<Collider*, 3> three{};
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.1f, three), 3);
    EXPECT_EQ(NameOf(three[0]) + NameOf(three[1]) + NameOf(three[2]), "ABC");
    std::array<Collider*, 8> eight{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.1f, eight), 4);
}

struct ClosestCase {
    const char* name;
    Vector3 point;
    Vector3 expected;
};

TEST(ClosestPoint, IsThePointItselfInsideAndOnTheSurfaceOutside) {
    harness::PhysicsApp t;
    auto& box = harness::Box("Box", {0, 0, 0}, {2, 2, 2});
    auto& turned = harness::Box("Turned", {20, 0, 0}, {4, 2, 2});
    // The quarter turn about Y lays the side of length 4 along z, so the box now reaches z = 2
    // there.
    turned.GetTransform().SetRotation(engine::quat::Euler(0, 90, 0));
    auto& sphere = harness::Sphere("Sphere", {0, 10, 0}, 1.0f);
    auto& capsule = harness::Object("Capsule", {10, 0, 0}).AddComponent<engine::physics::CapsuleCollider>();
    // The height includes both caps: 4 gives y from -2 to 2, with the cap centres at 1.5 above and
    // below the middle.
    capsule.SetDimensions(0.5f, 4.0f, {0, 0, 0});
    auto& mesh = harness::Quad("Mesh", {0, -10, 0}, 1.0f);
    auto& scaled = harness::Box("Scaled", {0, 0, 20}, {1, 1, 1});
    // Scaling x by 2 moves the face from 0.5 to 1.
    scaled.GetTransform().SetLocalScale({2, 1, 1});

    const struct {
        Collider* collider;
        ClosestCase c;
    } cases[] = {
        {&box, {"inside a box: unchanged", {0.3f, -0.2f, 0.5f}, {0.3f, -0.2f, 0.5f}}},
        {&box, {"beside a box", {3, 0, 0}, {1, 0, 0}}},
        {&box, {"off a box's corner", {3, 3, 3}, {1, 1, 1}}},
        {&turned, {"a turned box", {20, 0, 3}, {20, 0, 2}}},
        {&sphere, {"above a sphere", {0, 13, 0}, {0, 11, 0}}},
        {&sphere, {"inside a sphere: unchanged", {0.2f, 10.3f, 0}, {0.2f, 10.3f, 0}}},
        {&capsule, {"beside a capsule", {12, 1, 0}, {10.5f, 1, 0}}},
        {&capsule, {"beyond a capsule's cap", {10, 5, 0}, {10, 2, 0}}},
        {&capsule, {"inside a capsule: unchanged", {10.1f, 1.6f, 0}, {10.1f, 1.6f, 0}}},
        {&mesh, {"above a mesh", {0.2f, -9, 0.3f}, {0.2f, -10, 0.3f}}},
        {&scaled, {"a scaled box", {3, 0, 20}, {1, 0, 20}}},
    };
    for (const auto& [collider, c] : cases) {
        const Vector3 closest = collider->ClosestPoint(c.point);
        ExpectNear(closest, c.expected, 1e-4f, c.name);
        // A point already inside must come back bit for bit, without rounding from a trip through
        // local space.
        if (c.point == c.expected) {
            EXPECT_EQ(closest, c.point) << c.name << " is returned exactly";
        }
    }
    // At another pose: the box as if it stood at x = 9, which puts (10, 0, 0) inside it.
    EXPECT_EQ(Physics::ClosestPoint({10, 0, 0}, box, {9, 0, 0}, engine::quat::Identity()), Vector3(10, 0, 0));
    // The pose passed above was used for that one query; the box itself has not moved from the
    // origin.
    ExpectNear(box.ClosestPoint({10, 0, 0}), {1, 0, 0}, 1e-5f, "at its own pose");
}

TEST(LiveColliders, QueriesSeeTransformsLayersAndEnableChangesAtOnce) {
    harness::PhysicsApp t;
    auto& wall = harness::Box("Wall", {5, 0, 0}, {1, 4, 4});
    RaycastHit hit;
    // Minus one stands for a miss, since a real hit distance is not negative.
    const auto distance = [&] { return Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit) ? hit.distance : -1.0f; };
    EXPECT_NEAR(distance(), 4.5f, 1e-4f);

    wall.GetTransform().SetPosition({8, 0, 0});
    EXPECT_NEAR(distance(), 7.5f, 1e-4f) << "moved by its transform, no step needed";

    engine::GameObject& parent = harness::Object("Parent", {0, 0, 0});
    // The parent is at the origin when the wall is attached, so the wall stays at x = 8 until the
    // parent moves.
    wall.GetTransform().SetParent(&parent.GetTransform());
    parent.GetTransform().SetPosition({-1, 0, 0});
    EXPECT_NEAR(distance(), 6.5f, 1e-4f) << "moved with its parent";

    // The wall's centre is now at x = 7. A width of 3 puts its face at 5.5, and the size of 2 set
    // next, times the scale of 3, puts it at 4.
    wall.GetTransform().SetLocalScale({3, 1, 1});
    EXPECT_NEAR(distance(), 5.5f, 1e-4f) << "scaled";
    wall.SetSize({2, 4, 4});
    EXPECT_NEAR(distance(), 4.0f, 1e-4f) << "resized";

    wall.GetGameObject().SetLayer(7);
    // The wall must leave its old layer and join the new one together, so both masks are tried.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, Inf, ~LayerBit(7)));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, Inf, LayerBit(7)));

    wall.SetEnabled(false);
    EXPECT_LT(distance(), 0.0f) << "disabled";
    wall.SetEnabled(true);
    EXPECT_GT(distance(), 0.0f);
    wall.GetGameObject().SetActive(false);
    EXPECT_LT(distance(), 0.0f) << "inactive";
    wall.GetGameObject().SetActive(true);
    EXPECT_GT(distance(), 0.0f);

    engine::Object::Destroy(&wall.GetGameObject());
    // Destroy is followed by a step before checking, as the object is removed during the step and
    // not by the call.
    t.Steps(1);
    EXPECT_LT(distance(), 0.0f) << "destroyed";
    EXPECT_EQ(engine::physics::PhysicsWorld::Current().ColliderCount(), 0u);
}

TEST(LiveColliders, ShapeFieldsWrittenOnAnActiveColliderTakeEffectAtOnce) {
    harness::PhysicsApp t;
    // Each shape's ray runs along +x; the box, sphere and capsule start 4.5 from it, the quad
    // (turned to face the ray) 5.
    auto& box = harness::Box("Box", {5, 0, 0}, {1, 1, 1});
    auto& sphere = harness::Sphere("Sphere", {5, 10, 0}, 0.5f);
    auto& capsule = harness::Object("Capsule", {5, 20, 0}).AddComponent<engine::physics::CapsuleCollider>();
    capsule.SetDimensions(0.5f, 2.0f, {0, 0, 0});
    // Turned a quarter about Z, the quad stands upright at x = 5, and its local +y points along
    // world -x.
    auto& mesh = harness::Quad("Mesh", {5, 30, 0}, 0.5f, engine::quat::Euler(0, 0, 90));
    t.Steps(1);
    RaycastHit hit;
    // The shapes stand ten units apart in height, so y alone selects which one the ray meets.
    const auto distance = [&](float y) {
        return Physics::Raycast({0, y, 0}, {1, 0, 0}, hit, Inf) ? hit.distance : -1.0f;
    };
    // The writes add up, so the order of the cases matters. The box's face goes from 5 - 1.5 = 3.5
    // to 6 - 1.5 = 4.5 and then 4 - 1.5 = 2.5. Once the capsule lies along x, half its height sets
    // the reach: 5 - 1 = 4, then 5 - 2 = 3. Widening the radius to 1 leaves that end where it was.
    const struct {
        const char* what;
        std::function<void()> write;
        float y;
        float expected;
    } cases[] = {
        {"box size",
         [&] {
             box.size = {3, 1, 1};
         },
         0, 3.5f},
        {"box centre",
         [&] {
             box.center = {1, 0, 0};
         },
         0, 4.5f},
        {"box centre through the setter",
         [&] {
             box.SetCenter({-1, 0, 0});
         },
         0, 2.5f},
        {"sphere radius", [&] { sphere.radius = 2.0f; }, 10, 3.0f},
        {"sphere centre",
         [&] {
             sphere.center = {2, 0, 0};
         },
         10, 5.0f},
        {"capsule axis", [&] { capsule.direction = 0; }, 20, 4.0f},
        {"capsule height", [&] { capsule.height = 4.0f; }, 20, 3.0f},
        {"capsule radius", [&] { capsule.radius = 1.0f; }, 20, 3.0f},
        {"mesh vertices in place",
         [&] {
             // The elements change while the vector keeps its size and storage, so the update has
             // to be noticed from the contents. Local +y is world -x here, which brings the quad
             // from 5 to 3.5.
             for (Vector3& v : mesh.vertices) v.y += 1.5f;
         },
         30.2f, 3.5f},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_NEAR(distance(c.y), c.expected, 1e-3f) << c.what;
    }
    t.Steps(1);
    // The step must not bring back an older shape: 2.5 is the box's last written value.
    EXPECT_NEAR(distance(0), 2.5f, 1e-3f) << "stays after a step";
}

TEST(LiveColliders, ANonFiniteSizeWrittenDirectlyIsLoggedOnceUntilFixed) {
    harness::PhysicsApp t;
    auto& box = harness::Box("Box", {5, 0, 0}, {1, 1, 1});
    box.size = {engine::Mathf::Infinity, 1, 1};
    // Three queries and two steps all meet the bad size, yet the log must hold a single error.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    t.Steps(2);
    EXPECT_EQ(t.log->Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(t.log->Contains("[physics] BoxCollider on 'Box' has no shape: its size is not finite"));
    box.size = {1, 1, 1};
    // A finite size restores the shape by itself, without disabling and enabling the collider.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
}

TEST(LiveColliders, AMeshWithBadIndicesHasNoShapeAndSaysWhy) {
    harness::PhysicsApp t;
    auto& mesh = harness::Quad("Broken", {0, 0, 0}, 1.0f);
    // With three vertices the highest valid index is 2. The quad's earlier shape must go as well,
    // since this ray would have hit it.
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}));
    EXPECT_TRUE(t.log->Contains(
        "[physics] MeshCollider on 'Broken' has no shape: triangles[2]: index 7 is out of range"));
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}));
    EXPECT_TRUE(t.log->Contains("2 triangle indices is not a multiple of 3"));
    // The ray comes down at x = z = 0.2, inside the triangle because the two add up to less than
    // 1.
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
    EXPECT_TRUE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0})) << "fixed meshes come back";
}

}  // namespace
