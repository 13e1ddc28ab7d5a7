/*
 * Follows path requests from a seeker's StartPath to its completion callback. A request waits in
 * the service until the world steps into the next frame, when it is searched and the callback
 * runs. The fixture's callback records what arrived and when, so tests ask, step and then read
 * `received`. Paths come from a pool, and FreePathCount equal to PathCount means that none is
 * still held, which several tests use to show that nothing leaked.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "NavLevel.h"
#include "engine/core/Subscription.h"
#include "engine/nav/NavMeshService.h"
#include "engine/nav/Seeker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::Vector3;
using engine::nav::NavMeshService;
using engine::nav::Path;
using engine::nav::PathHandle;
using engine::nav::Seeker;

// What a seeker's callback saw, frame by frame.
struct Received {
    int64_t frame;
    bool error;
    std::string why;
    // The last point of the way, or the origin when the path has no points, so it means something
    // only if `error` is false.
    Vector3 end;
};

// `subscription` is declared last and is therefore destroyed first, before `received` and the
// world that its callback uses.
struct SeekerTest : ::testing::Test {
    harness::PhysicsApp world;
    NavMeshService& nav = NavMeshService::Of(world.app);
    Seeker* seeker = nullptr;
    std::vector<Received> received;
    engine::Subscription subscription;

    void SetUp() override {
        navtest::BuildLevel();
        ASSERT_TRUE(nav.Build(*engine::SceneManager::Current().GetActiveScene(), navtest::Settings()));
        seeker = &engine::GameObject::Create("Monster").AddComponent<Seeker>();
        // The callback copies out what the tests need, because an unclaimed path goes back to the
        // pool afterwards and may be reused for another request.
        subscription = seeker->OnPathComplete.Connect([this](Path& path) {
            received.push_back({Frame(), path.HasError(), std::string(path.GetError()),
                                path.GetVectorPath().empty() ? Vector3(0) : path.GetVectorPath().back()});
        });
    }
    int64_t Frame() const { return world.app.GetClock().frameCount; }
};

TEST_F(SeekerTest, APathArrivesOnTheNextFrameOnly) {
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    const int64_t asked = Frame();
    EXPECT_FALSE(seeker->IsDone());
    EXPECT_TRUE(received.empty());
    world.Steps(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].frame, asked + 1);
    EXPECT_FALSE(received[0].error) << received[0].why;
    EXPECT_LT(navtest::Horizontal(received[0].end, {8, 0, 3}), 0.3f);
    EXPECT_TRUE(seeker->IsDone());
    world.Steps(3);
    EXPECT_EQ(received.size(), 1u);
}

// Asks from inside the frame (its Update) and from inside its own completion callback.
class Asker : public engine::Component {
public:
    Seeker* seeker = nullptr;
    std::vector<int64_t> asked;
    // Limits the component to a single request, made in its first Update; asking in each frame
    // would keep replacing the request before it.
    bool once = true;

protected:
    void Update() override {
        if (!once) return;
        once = false;
        asked.push_back(GetApplication().GetClock().frameCount);
        seeker->StartPath({-8, 0, -3}, {-3, 0, 3});
    }
};

// If the component asks in frame N, the first step ends without an answer. The second answers in
// frame N + 1, and the callback starts another request there. That one is not answered in the same
// frame but in N + 2, so the seeker is busy in between.
TEST_F(SeekerTest, RequestsMadeDuringAFrameOrInACallbackWaitForTheNextFrame) {
    auto& asker = seeker->GetGameObject().AddComponent<Asker>();
    asker.seeker = seeker;
    int chained = 0;
    // Only the first answer starts a new request; otherwise the chain would never end.
    engine::Subscription again = seeker->OnPathComplete.Connect([&](Path&) {
        if (chained++ == 0) seeker->StartPath({-8, 0, -3}, {-6, 0, 3});
    });
    world.Steps(1);
    ASSERT_EQ(asker.asked.size(), 1u);
    EXPECT_TRUE(received.empty());
    world.Steps(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].frame, asker.asked[0] + 1);
    EXPECT_FALSE(seeker->IsDone());
    world.Steps(1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].frame, received[0].frame + 1);
    EXPECT_LT(navtest::Horizontal(received[1].end, {-6, 0, 3}), 0.3f);
}

TEST_F(SeekerTest, ErrorsArriveAsPathsWithTheirReason) {
    seeker->StartPath({-8, 0, -3}, {0, 0, 20});
    world.Steps(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].error);
    EXPECT_EQ(received[0].why, "The end cannot be reached");

    // The request is made after the mesh is gone, and the missing mesh still reaches the callback
    // as an ordinary failed path.
    nav.Clear();
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    world.Steps(1);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].why, "There is no navmesh");
}

TEST_F(SeekerTest, CancelAndRestartDropTheRunningRequest) {
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    seeker->CancelCurrentPathRequest();
    EXPECT_TRUE(seeker->IsDone());
    world.Steps(2);
    EXPECT_TRUE(received.empty());
    // Cancelling has to give the path back to the pool as well as silence the callback.
    EXPECT_EQ(nav.FreePathCount(), nav.PathCount());

    // A second start replaces the first: one answer, for the second.
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    seeker->StartPath({-8, 0, -3}, {-3, 0, 3});
    world.Steps(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_LT(navtest::Horizontal(received[0].end, {-3, 0, 3}), 0.3f);
    EXPECT_EQ(nav.FreePathCount(), nav.PathCount());
}

TEST_F(SeekerTest, APreparedPathIsAnsweredOnceAndReadsCancelledWhenDropped) {
    PathHandle flee = nav.CreateFleePath({-6, 0, 0}, {-9, 0, 0}, 5000);
    flee->SetSpread(10000);
    flee->SetAimStrength(1.0f);
    seeker->StartPath(flee);
    seeker->CancelCurrentPathRequest();
    EXPECT_EQ(flee->GetError(), "Cancelled");
    seeker->StartPath(flee);
    // The refused path leaves the seeker idle rather than waiting for an answer.
    EXPECT_TRUE(seeker->IsDone());
    EXPECT_TRUE(world.log->Contains(engine::LogLevel::Error, "[nav] A path was started a second time"));

    PathHandle second = nav.CreateFleePath({-6, 0, 0}, {-9, 0, 0}, 5000);
    second->SetAimStrength(1.0f);
    seeker->StartPath(second);
    // Its seeker answers it; searching it meanwhile would leave the seeker waiting forever.
    nav.Search(*second);
    EXPECT_FALSE(second->IsDone());
    world.Steps(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].error) << received[0].why;
    // The creator's claim keeps what was found.
    EXPECT_EQ(second->GetVectorPath().back(), second->GetEndPoint());
    // The start is 3 m from the threat, and half of the 5 m flight adds 2.5 m.
    EXPECT_GT(navtest::Horizontal(second->GetEndPoint(), {-9, 0, 0}), 3.0f + 2.5f);
}

TEST_F(SeekerTest, AClaimKeepsAPathAndAReleasedOneGoesBackToThePool) {
    PathHandle kept;
    engine::Subscription claim = seeker->OnPathComplete.Connect([&](Path& path) {
        if (!kept) kept = path.Claim();
    });
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    world.Steps(1);
    ASSERT_TRUE(kept);
    // This is a copy of the points, so the comparison after the loop would notice if a later
    // request overwrote the claimed path.
    const std::vector<Vector3> points = kept->GetVectorPath();
    EXPECT_EQ(kept->ClaimCount(), 1);
    EXPECT_EQ(nav.FreePathCount(), nav.PathCount() - 1);

    // Later requests reuse the other paths and leave the claimed one as it was.
    for (int i = 0; i < 20; ++i) {
        seeker->StartPath({-8, 0, 2}, {19, 0, 0});
        world.Steps(1);
    }
    EXPECT_EQ(kept->GetVectorPath(), points);
    // One path is claimed and one is enough to serve the 20 requests in turn, provided each goes
    // back to the pool after its callback.
    EXPECT_LE(nav.PathCount(), 2u);
    kept.Release();
    EXPECT_EQ(nav.FreePathCount(), nav.PathCount());
}

TEST_F(SeekerTest, ADestroyedSeekerIsNeverAnswered) {
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    // The seeker goes while its request is still waiting, so the request must be withdrawn and its
    // path returned without a callback.
    engine::SceneManager::Current().DestroyImmediate(seeker->GetGameObject());
    world.Steps(2);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(nav.PendingCount(), 0u);
    EXPECT_EQ(nav.FreePathCount(), nav.PathCount());
}

TEST_F(SeekerTest, ACallbackThatThrowsIsLoggedAndTheOthersAreStillAnswered) {
    Seeker& other = engine::GameObject::Create("Other").AddComponent<Seeker>();
    int otherAnswers = 0;
    // This seeker asks first, and its exception must neither stop the other's answer nor keep its
    // own path out of the pool.
    engine::Subscription fails =
        seeker->OnPathComplete.Connect([](Path&) { throw std::runtime_error("broken"); });
    engine::Subscription counts = other.OnPathComplete.Connect([&](Path&) { ++otherAnswers; });
    seeker->StartPath({-8, 0, -3}, {8, 0, 3});
    other.StartPath({-8, 0, -3}, {8, 0, 3});
    world.Steps(1);
    EXPECT_EQ(otherAnswers, 1);
    EXPECT_TRUE(
        world.log->Contains(engine::LogLevel::Error, "[nav] A path completion callback failed: broken"));
    EXPECT_EQ(nav.FreePathCount(), nav.PathCount());
}

}  // namespace
