/*
 * Checks two kinds of moving platform, one that shuttles along an offset and one that follows a
 * timeline, both alone and with a body standing on them. Shuttle and Ride build a box with a
 * PlatformMover and give that mover to the platform component. The tests advance the physics by
 * fixed steps and compare the transform with positions worked out from the number of steps. Where
 * a table lists several step counts for one platform they are totals since the start, so the loop
 * runs just the difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "BodyFixture.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/motor/PlatformMover.h"
#include "engine/physics/Colliders.h"
#include "game/characters/motor/KParametrizedMovingPlatform.h"
#include "game/characters/motor/KPlayableMovingPlatform.h"
#include "harness/ObjectBuilder.h"

namespace {

using namespace bodytest;
using engine::motor::PlatformMover;

// A 4 x 1 x 4 platform whose top is 0.5 above `center`, going back and forth along `offset`.
game::KParametrizedMovingPlatform& Shuttle(const Vector3& center, const Vector3& offset, float duration,
                                           const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
    harness::ObjectBuilder builder("Shuttle");
    builder.At(center).Object().GetTransform().SetRotation(rotation);
    builder
        .With<engine::physics::BoxCollider>([](engine::physics::BoxCollider& box) {
            box.SetSize({4, 1, 4});
        })
        .With<PlatformMover>()
        .With<game::KParametrizedMovingPlatform>([&](game::KParametrizedMovingPlatform& p) {
            // The mover has to be added earlier in the chain, because the result of the lookup is
            // dereferenced at once.
            p.mover = *builder.Object().GetComponent<PlatformMover>();
            p.offset = offset;
            p.duration = duration;
        });
    return builder.Activate<game::KParametrizedMovingPlatform>();
}

// A timeline moving its object's local position through the keys (time, x): y stays 1.
std::shared_ptr<engine::anim::TimelineAsset> Track(std::initializer_list<std::pair<float, float>> keys) {
    auto timeline = std::make_shared<engine::anim::TimelineAsset>();
    engine::anim::TimelineTrack track;
    for (const auto& [time, x] : keys) track.keys.push_back({time, {x, 1.0f, 0.0f}});
    timeline->tracks.push_back(track);
    timeline->Prepare();
    return timeline;
}

// The box starts at y 1, the height Track puts in its keys, so following the timeline does not
// lift it. Its top is at 1.5, which is the height the riding body is placed on. The mover and the
// director are added before the platform component, which looks both up.
engine::GameObject& Ride(const std::shared_ptr<engine::anim::TimelineAsset>& timeline) {
    harness::ObjectBuilder builder("Ride");
    builder.At({0.0f, 1.0f, 0.0f})
        .With<engine::physics::BoxCollider>([](engine::physics::BoxCollider& box) {
            box.SetSize({4, 1, 4});
        })
        .With<PlatformMover>()
        .With<engine::anim::PlayableDirector>([&](engine::anim::PlayableDirector& d) {
            d.playableAsset.asset = timeline;
            d.playOnAwake = true;
        })
        .With<game::KPlayableMovingPlatform>([&](game::KPlayableMovingPlatform& p) {
            p.mover = *builder.Object().GetComponent<PlatformMover>();
            p.director = *builder.Object().GetComponent<engine::anim::PlayableDirector>();
        });
    return builder.Activate();
}

// Rejects NaN as well as infinity; dividing by a duration of zero could give either.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(MovingPlatforms, AShuttleGoesOutAndBackLinearlyWithoutTurning) {
    harness::PhysicsApp t;
    const Quaternion turned = engine::quat::Euler(0.0f, 30.0f, 0.0f);
    // The platform is turned by 30 degrees but its offset still counts along the world's x axis.
    // Turned with the platform, it would give about 1.73 after 25 steps and not 2.
    auto& shuttle = Shuttle({0.0f, 5.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, 1.0f, turned);
    engine::Transform& transform = shuttle.GetTransform();
    // Steps of 0.02 s on a leg of 1 s: 0.08 a step. A leg ends in the step whose summed time
    // reaches 1, which float sums may put one step late: a step is allowed for at each flip.
    const struct {
        // Step 60 is at 1.2 s: one second out to x 4, then 0.2 s back at 4 a second, which leaves
        // 3.2. Step 110 is at 2.2 s, so 0.2 s into the third leg, at 0.8.
        int steps;
        float x;
        bool returns;
        int flips;
    } cases[] = {{1, 0.08f, false, 0},
                 {25, 2.0f, false, 0},
                 {60, 3.2f, true, 1},
                 {85, 1.2f, true, 1},
                 {110, 0.8f, false, 2}};
    int done = 0;
    for (const auto& c : cases) {
        t.Steps(c.steps - done);
        done = c.steps;
        // 0.0801 is one step of 0.08 and a little slack. With two flips the check allows about
        // 0.16.
        EXPECT_NEAR(transform.GetPosition().x, c.x, 1e-4f + 0.0801f * static_cast<float>(c.flips)) << c.steps;
        EXPECT_EQ(transform.GetPosition().y, 5.0f);
        EXPECT_EQ(shuttle.Returns(), c.returns) << c.steps;
        EXPECT_LT(engine::quat::Angle(transform.GetRotation(), turned), 0.01f);
    }
}

TEST(MovingPlatforms, ALegNoLongerThanAStepFlipsEveryStepAndOneOfNoTimeStandsStill) {
    const struct {
        // At 0.02 s a leg takes exactly one step, so the platform is at 4 after the first and at 0
        // after the second. At 0.01 s the step is longer than the leg, and the position must stop
        // at the end, not overshoot to 8. Zero and negative durations must not move it.
        float duration;
        float firstX, secondX;
    } cases[] = {{0.02f, 4.0f, 0.0f}, {0.01f, 4.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        harness::PhysicsApp t;
        auto& shuttle = Shuttle({0.0f, 5.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, c.duration);
        t.Steps(1);
        EXPECT_NEAR(shuttle.GetTransform().GetPosition().x, c.firstX, 1e-4f) << c.duration;
        t.Steps(1);
        EXPECT_NEAR(shuttle.GetTransform().GetPosition().x, c.secondX, 1e-4f) << c.duration;
        // More steps give a bad value time to build up and show.
        t.Steps(20);
        EXPECT_TRUE(Finite(shuttle.GetTransform().GetPosition())) << c.duration;
        EXPECT_EQ(t.log->Count(engine::LogLevel::Error), 0u) << c.duration;
    }
}

TEST(MovingPlatforms, ABodyStandingOnAPlatformRidesAlong) {
    // Sideways, and as a lift.
    const struct { Vector3 offset; } cases[] = {{{3.0f, 0.0f, 0.0f}}, {{0.0f, 2.0f, 0.0f}}};
    for (const auto& c : cases) {
        harness::PhysicsApp t;
        harness::Floor();
        // The top is at 1.0, where the body is placed. After 45 frames, 0.9 s of the 1.5 s leg,
        // the platform has done 0.6 of its offset: 1.8 sideways or 1.2 up. Both pass the check for
        // more than 1 and neither has turned back yet.
        auto& shuttle = Shuttle({0.0f, 0.5f, 0.0f}, c.offset, 1.5f);
        game::CharacterControllerData data = DefaultData();
        Body body({0.5f, Resting(1.0f), 0.5f}, data);
        body.Frame(t.app, 5);
        ASSERT_TRUE(body.motor.Grounding().isStableOnGround);
        // Taken after five frames, once the body is known to stand, so that settling on the
        // platform does not count as drift.
        const Vector3 start = body.Position() - shuttle.GetTransform().GetPosition();
        body.Frame(t.app, 40);
        const Vector3 platform = shuttle.GetTransform().GetPosition();
        EXPECT_GT(vec::Magnitude(platform - Vector3{0.0f, 0.5f, 0.0f}), 1.0f) << "the platform moved";
        EXPECT_LT(vec::Magnitude(body.Position() - platform - start), 0.05f)
            << c.offset.x << " " << c.offset.y;
        EXPECT_TRUE(body.motor.Grounding().isStableOnGround);
        EXPECT_EQ(body.motor.AttachedMover(), shuttle.GetGameObject().GetComponent<PlatformMover>());
    }
}

TEST(MovingPlatforms, ATimelinePlatformFollowsItsTimelineLoopingAndCarriesABody) {
    harness::PhysicsApp t;
    harness::Floor();
    engine::GameObject& ride = Ride(Track({{0.0f, 0.0f}, {2.0f, 6.0f}}));
    game::CharacterControllerData data = DefaultData();
    Body body({0.0f, Resting(1.5f), 0.0f}, data);
    // The fixed step n runs at n x 0.02 s: the timeline is read there.
    const struct {
        // The track covers 6 units in 2 s, so 3 a second: 25 steps are 0.5 s and give 1.5. Step
        // 125 is at 2.5 s, which wraps to 0.5 s and gives 1.5 again.
        int steps;
        float x;
    } cases[] = {{25, 1.5f}, {50, 3.0f}, {125, 1.5f}, {150, 3.0f}};
    int done = 0;
    float offset = 0.0f;
    for (const auto& c : cases) {
        body.Frame(t.app, c.steps - done);
        done = c.steps;
        EXPECT_NEAR(ride.GetTransform().GetPosition().x, c.x, 1e-3f) << c.steps;
        EXPECT_NEAR(ride.GetTransform().GetPosition().y, 1.0f, 1e-5f);
        // The body's place on the platform is noted here and compared at step 50. The later cases
        // look at the platform alone, since the loop has by then thrown it from 6 back to 0.
        if (c.steps == 25) offset = body.Position().x - ride.GetTransform().GetPosition().x;
        if (c.steps == 50) {
            EXPECT_NEAR(body.Position().x - ride.GetTransform().GetPosition().x, offset, 0.05f) << "carried";
        }
    }
    // Ride does not set this mode. In Manual the director does not advance by itself, which leaves
    // the reading of the timeline to the fixed step.
    EXPECT_EQ(ride.GetComponent<engine::anim::PlayableDirector>()->GetTimeUpdateMode(),
              engine::anim::DirectorUpdateMode::Manual);

    // A timeline of no duration leaves its platform where it is.
    harness::PhysicsApp other;
    // A single key at time 0 makes the length zero. Its x of 4 must not be applied: the platform
    // stays at the x of 0 it was built with.
    engine::GameObject& still = Ride(Track({{0.0f, 4.0f}}));
    other.Steps(10);
    EXPECT_EQ(still.GetTransform().GetPosition(), (Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(other.log->Count(engine::LogLevel::Error), 0u);
}

}  // namespace
