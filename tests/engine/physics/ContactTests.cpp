/*
 * Moves, resizes, enables and removes colliders, then compares the exact order of the contact
 * callbacks they raise. Each watched box carries a recorder that appends a line to the fixture's
 * log, and a test steps the app and takes the log to see what that step produced. Enters are
 * raised by a step, never at the moment of a change, while disabling or deactivating raises exits
 * at once. Within a pair, the collider enabled first hears first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/Colliders.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::Collider;
using Log = std::vector<std::string>;

// Writes "Self enters Other" and the like for every contact callback of its object.
class Recorder : public engine::Component {
public:
    // Points at the fixture's log and is not owned. Note writes through it without a null check,
    // so it must be set before the first callback.
    Log* log = nullptr;
    // Runs for trigger and collision enters alike, but not for exits.
    std::function<void(Collider&)> onEnter;
    // Once false it stays false, so one check at the end covers every callback so far.
    bool otherWasAlive = true;

protected:
    void OnTriggerEnter(Collider& other) override { Note("enters", other, true); }
    void OnTriggerExit(Collider& other) override { Note("exits", other, false); }
    void OnCollisionEnter(Collider& other) override { Note("touches", other, true); }
    void OnCollisionExit(Collider& other) override { Note("leaves", other, false); }

private:
    // The line is logged before the hook runs, so a hook that throws still leaves its entry.
    void Note(const char* what, Collider& other, bool enter) {
        otherWasAlive = otherWasAlive && !other.IsDestroyed() && other.HasGameObject();
        log->push_back(GetName() + " " + what + " " + other.GetName());
        if (enter && onEnter) onEnter(other);
    }
};

class Contacts : public ::testing::Test {
protected:
    BoxCollider& Watched(const char* name, const Vector3& center, const Vector3& size, bool trigger,
                         int32_t layer = 0) {
        BoxCollider& box = harness::Box(name, center, size, layer, trigger);
        box.GetGameObject().AddComponent<Recorder>().log = &log;
        return box;
    }
    // Dereferences the lookup directly, so it is meant for colliders made by Watched, which have a
    // Recorder.
    Recorder& RecorderOf(Collider& c) { return *c.GetComponent<Recorder>(); }
    // Swapping empties the log as it is read, so each call returns just the callbacks raised since
    // the previous one.
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    harness::PhysicsApp t;
    Log log;
};

TEST_F(Contacts, ABoxMovingThroughATriggerEntersAndExitsOnce) {
    Watched("Zone", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider& mover = Watched("Mover", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    std::vector<std::pair<float, Log>> seen;
    // Steps of 0.5 are exact in a float, so the loop hits each position precisely and includes
    // 3.0.
    for (float x = -3.0f; x <= 3.0f; x += 0.5f) {
        mover.GetTransform().SetPosition({x, 0, 0});
        t.Steps(1);
        Log step = Take();
        if (!step.empty()) seen.emplace_back(x, step);
    }
    ASSERT_EQ(seen.size(), 2u);
    // The mover's half size is 0.25 and the zone ends at -1 and 1. At x = -1.5 its near edge is
    // -1.25, still outside; at -1.0 it is -0.75, inside. On the way out, the trailing edge is 0.75
    // at x = 1.0 and 1.25 at x = 1.5.
    EXPECT_FLOAT_EQ(seen[0].first, -1.0f);
    EXPECT_EQ(seen[0].second, (Log{"Zone enters Mover", "Mover enters Zone"}));
    EXPECT_FLOAT_EQ(seen[1].first, 1.5f);
    EXPECT_EQ(seen[1].second, (Log{"Zone exits Mover", "Mover exits Zone"}));
}

TEST_F(Contacts, EnablingInsideATriggerEntersAfterTheNextStep) {
    Watched("Zone", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider& box = Watched("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    box.SetEnabled(false);
    t.Steps(2);
    EXPECT_TRUE(Take().empty());
    box.SetEnabled(true);
    EXPECT_TRUE(Take().empty()) << "not before the step";
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone enters Box", "Box enters Zone"}));
    t.Steps(3);
    EXPECT_TRUE(Take().empty()) << "staying inside raises nothing more";
}

TEST_F(Contacts, ATriggerResizedWhileActiveEntersAndExitsAtTheNextStep) {
    BoxCollider& zone = Watched("Zone", {0, 0, 0}, {1, 1, 1}, true);
    Watched("Box", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    t.Steps(1);
    EXPECT_TRUE(Take().empty());
    // The box's near edge is at 1.75. A zone of size 5 reaches 2.5 and one of 4.5 still reaches
    // 2.25, but centred on -3 it ends at -0.75 and the overlap is gone.
    zone.size = {5, 5, 5};
    EXPECT_TRUE(Take().empty()) << "not before the step";
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone enters Box", "Box enters Zone"}));
    zone.size = {4.5f, 4.5f, 4.5f};
    t.Steps(2);
    EXPECT_TRUE(Take().empty()) << "still inside after a smaller change";
    zone.center = {-3, 0, 0};
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone exits Box", "Box exits Zone"}));
}

TEST_F(Contacts, TeleportingIntoAndOutOfATrigger) {
    Watched("Zone", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider& box = Watched("Box", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    t.Steps(1);
    box.GetTransform().SetPosition({0.5f, 0, 0});
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone enters Box", "Box enters Zone"}));
    // The jump covers more than ten units in one go, and the exit follows from the new position
    // alone.
    box.GetTransform().SetPosition({-10, 0, 0});
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone exits Box", "Box exits Zone"}));
}

// Disabling a collider leaves both recorders running, so both sides hear the exit. Deactivating an
// object silences its own recorder, so just the other side does. Destruction is carried out by the
// next step, and both sides are told first.
TEST_F(Contacts, ASideThatGoesAwayEndsItsPairsWhileStillAlive) {
    const struct {
        const char* name;
        std::function<void(BoxCollider& zone, BoxCollider& box)> leave;
        int stepsBeforeExit;
        Log expected;
    } cases[] = {
        {"the box's collider is disabled",
         [](BoxCollider&, BoxCollider& box) { box.SetEnabled(false); },
         0,
         {"Zone exits Box", "Box exits Zone"}},
        {"the box's object is deactivated",
         [](BoxCollider&, BoxCollider& box) { box.GetGameObject().SetActive(false); },
         0,
         {"Zone exits Box"}},
        {"the zone's object is deactivated",
         [](BoxCollider& zone, BoxCollider&) { zone.GetGameObject().SetActive(false); },
         0,
         {"Box exits Zone"}},
        {"the box is destroyed",
         [](BoxCollider&, BoxCollider& box) { engine::Object::Destroy(&box.GetGameObject()); },
         1,
         {"Zone exits Box", "Box exits Zone"}},
    };
    for (const auto& c : cases) {
        // Each case steps its own app rather than the fixture's, and clearing the log drops
        // anything left by the case before.
        harness::PhysicsApp app;
        log.clear();
        BoxCollider& zone = Watched("Zone", {0, 0, 0}, {2, 2, 2}, true);
        BoxCollider& box = Watched("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
        app.Steps(1);
        ASSERT_EQ(Take().size(), 2u) << c.name;
        c.leave(zone, box);
        // With zero steps the exits must already have been raised inside the call to leave.
        app.Steps(c.stepsBeforeExit);
        EXPECT_EQ(Take(), c.expected) << c.name;
        EXPECT_TRUE(RecorderOf(zone).otherWasAlive) << c.name;
        app.Steps(2);
        EXPECT_TRUE(Take().empty()) << c.name << ": no second exit";
    }
}

TEST_F(Contacts, TheCollisionMatrixDecidesWhichLayersMeet) {
    Watched("Zone", {0, 0, 0}, {2, 2, 2}, true, 1);
    Watched("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, 2);
    engine::physics::Physics::IgnoreLayerCollision(1, 2);
    // Set as (1, 2) and read as (2, 1): the matrix is symmetric. Changing it also affects pairs
    // that already overlap, from the next step on.
    EXPECT_TRUE(engine::physics::Physics::GetIgnoreLayerCollision(2, 1));
    t.Steps(2);
    EXPECT_TRUE(Take().empty());
    engine::physics::Physics::IgnoreLayerCollision(1, 2, false);
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone enters Box", "Box enters Zone"}));
    engine::physics::Physics::IgnoreLayerCollision(2, 1);
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"Zone exits Box", "Box exits Zone"}));
}

TEST_F(Contacts, SolidCollidersTouchAndLeave) {
    Watched("A", {0, 0, 0}, {1, 1, 1}, false);
    // A ends at 0.5 and B starts at 0.3, so they overlap by 0.2.
    BoxCollider& b = Watched("B", {0.8f, 0, 0}, {1, 1, 1}, false);
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"A touches B", "B touches A"}));
    b.GetTransform().SetPosition({3, 0, 0});
    t.Steps(1);
    EXPECT_EQ(Take(), (Log{"A leaves B", "B leaves A"}));
}

TEST_F(Contacts, PairsAreRaisedInTheOrderTheCollidersWereEnabled) {
    Watched("First", {0, 0, 0}, {2, 2, 2}, true);
    Watched("Second", {0, 0, 0}, {2, 2, 2}, true);
    Watched("Third", {0, 0, 0}, {2, 2, 2}, true);
    t.Steps(1);
    // Pairs are sorted by their earlier collider and then by their later one: 1-2, 1-3, 2-3.
    EXPECT_EQ(Take(), (Log{"First enters Second", "Second enters First", "First enters Third",
                           "Third enters First", "Second enters Third", "Third enters Second"}));
}

TEST_F(Contacts, ACallbackThatDisablesAColliderOwesNoExitForAnEnterNeverRaised) {
    BoxCollider& zone = Watched("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Watched("A", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    BoxCollider& b = Watched("B", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    // A's enter comes first; it switches B off before B's enter went out.
    RecorderOf(zone).onEnter = [&](Collider& other) {
        if (other.GetName() == "A") b.SetEnabled(false);
    };
    t.Steps(1);
    // B's pairs (with the zone, and the A/B touch) ended before they were announced.
    EXPECT_EQ(Take(), (Log{"Zone enters A", "A enters Zone"}));
    // B stays disabled, so neither a late enter nor an unmatched exit may turn up.
    t.Steps(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Contacts, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    BoxCollider& zone = Watched("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Watched("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
    RecorderOf(zone).onEnter = [](Collider&) { throw std::runtime_error("boom"); };
    t.Steps(1);
    // The exception from the zone's hook is caught per callback, so the box still hears its enter.
    EXPECT_EQ(Take(), (Log{"Zone enters Box", "Box enters Zone"}));
    EXPECT_TRUE(t.log->Contains("[physics] Recorder.OnTriggerEnter failed: boom"));
}

}  // namespace
