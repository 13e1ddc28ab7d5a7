/*
 * Runs the selection and placement services against a real scene in a test app, then checks what
 * they leave behind: outlines in the highlight manager, and poses returned for a unit. The
 * selection tests step game time in fixed frames and tick the service after each one, so an
 * outline's end can be checked to the exact frame. The placement tests instead build a small world
 * of box colliders and ask for a place by ray, with no frames stepped. Each test builds its own
 * world, so neither timers nor a changed layer mask carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/render/HighlightManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/selection/SelectionService.h"
#include "harness/TestApp.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::physics::BoxCollider;
using engine::render::HighlightManager;
using game::PlacementService;
using game::PlacementServiceData;
using game::SelectionService;

// 0.25 is a power of two, so adding it up has no rounding error: 40 frames give exactly 10 s. With
// a step such as 0.1, the checks made right at an end time could fall a frame early or late.
engine::ApplicationSettings HalfSecondFrames() {
    engine::ApplicationSettings settings;
    settings.frameTime = 0.25;
    return settings;
}

// Quarter-second frames, so that game time lands exactly on the end times.
struct SelectionWorld : harness::TestApp {
    SelectionWorld() : TestApp(HalfSecondFrames()) {
        engine::SceneManager::Current().CreateScene("Selection");
        auto& manager = engine::GameObject::Create("Highlight").AddComponent<HighlightManager>();
        // The aliasing constructor shares the ownership the component already has, but points at
        // the HighlightManager itself. A new shared_ptr made from the bare address would count as
        // a second owner and delete the component twice.
        highlight = std::shared_ptr<HighlightManager>(manager.shared_from_this(), &manager);
        service = std::make_shared<SelectionService>(highlight);
        target = &engine::GameObject::Create("Target").GetTransform();
    }

    // One frame of the game, then the service's tick, as the scope runs it.
    void Frame(int frames = 1) {
        // The step comes before the tick, so each tick sees the time its own frame has reached.
        // Frame(4) is therefore four ticks, the last of them at one second.
        for (int i = 0; i < frames; ++i) {
            app.StepFrames(1);
            service->Tick();
        }
    }
    // Asks the highlight manager rather than the service, so the tests check the visible effect
    // and not the service's own records.
    bool Outlined() const { return highlight->IsSelected(*target); }

    std::shared_ptr<HighlightManager> highlight;
    std::shared_ptr<SelectionService> service;
    // Points into the scene's object and owns nothing.
    engine::Transform* target = nullptr;
};

TEST(SelectionService, TheLastSelectDecidesWhetherTheOutlineRunsOut) {
    {
        SelectionWorld w;
        w.service->Select(*w.target, 10.0f);
        w.service->Select(*w.target);  // for good: the earlier end time is dropped
        // 80 frames are 20 s, twice the dropped end time, so a timer left over from the first call
        // would show here.
        w.Frame(80);
        EXPECT_TRUE(w.Outlined());
    }
    {
        SelectionWorld w;
        w.service->Select(*w.target);
        w.service->Select(*w.target, 10.0f);
        // The 39th frame stops one step short of the end and the 40th lands on it, which pins the
        // end test as inclusive.
        w.Frame(39);
        EXPECT_TRUE(w.Outlined()) << "at 9.75 s";
        w.Frame();
        EXPECT_FALSE(w.Outlined()) << "its end time equals the game time: deselected in that tick";
        EXPECT_EQ(w.service->TimerCount(), 0u);
    }
    {
        SelectionWorld w;
        w.service->Select(*w.target, 10.0f);
        w.Frame(8);
        // Called at 2 s, so the new end is 3 s and the four frames below just reach it. If the
        // first end at 10 s still held, the outline would remain.
        w.service->Select(*w.target, 1.0f);  // replaces the end time, from now
        w.Frame(4);
        EXPECT_FALSE(w.Outlined());
    }
}

TEST(SelectionService, PausedGameTimeKeepsOutlinesAndDisposeClearsThem) {
    SelectionWorld w;
    auto& other = engine::GameObject::Create("Other").GetTransform();
    w.service->Select(*w.target, 1.0f);
    w.service->Select(other);
    engine::Time::SetTimeScale(0.0f);
    // Ten frames would be 2.5 s at normal speed, well past the 1 s end time.
    w.Frame(10);
    EXPECT_TRUE(w.Outlined()) << "game time stood still";
    // No frame is stepped after this, so the removals below come from Deselect and Dispose and not
    // from time running out.
    engine::Time::SetTimeScale(1.0f);
    w.service->Deselect(other);
    EXPECT_FALSE(w.highlight->IsSelected(other));
    // Selected again so that Dispose has both kinds to clear: this one without an end, and the
    // target whose timer is still pending.
    w.service->Select(other);
    w.service->Dispose();
    EXPECT_EQ(w.highlight->SelectedCount(), 0u);
    EXPECT_EQ(w.service->TimerCount(), 0u);
}

TEST(SelectionService, ATimedTargetDestroyedBeforeItsEndIsForgotten) {
    SelectionWorld w;
    auto& doomed = engine::GameObject::Create("Doomed");
    w.service->Select(doomed.GetTransform(), 1.0f);
    engine::Object::Destroy(&doomed);
    // Four frames reach the 1 s end time, so the service has ticked through the moment at which it
    // would have deselected the destroyed object.
    w.Frame(4);
    EXPECT_EQ(w.service->TimerCount(), 0u);
    EXPECT_EQ(w.highlight->SelectedCount(), 0u);
}

// A flat floor whose top is at y = 0 (layer 0), and a ramp tilted 30 degrees about z at x = 50.
struct PlacementWorld : harness::TestApp {
    PlacementWorld() {
        engine::SceneManager::Current().CreateScene("Placement");
        // A box is centred on its position, so a height of 1 at y = -0.5 puts the top at 0. The
        // floor covers x and z from -20 to 20, which leaves x = 100 and x = 200 over nothing.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, engine::quat::Identity());
        ramp = &Box("Ramp", {50, 0, 0}, {10, 1, 10}, engine::quat::Euler(0, 0, 30));
        data = std::make_shared<PlacementServiceData>();
        // The mask is a bit set: 1 is bit 0, which stands for layer 0.
        data->layerMask = 1;
        // With the offset below, the ray starts 1.5 above the given origin and ends 8.5 below it.
        data->rayDistance = 10.0f;
        data->offset = 1.5f;
        // The service shares this data object, so a test can still change the mask after the world
        // is built.
        service = std::make_shared<PlacementService>(data);
    }

    static engine::GameObject& Box(const std::string& name, const Vector3& at, const Vector3& size,
                                   const Quaternion& rotation, engine::Transform* parent = nullptr) {
        auto& object = engine::GameObject::Create(name, parent);
        // The pose is in world space even under a parent: a part placed at y = 6.7 under a unit at
        // y = 7 hangs 0.3 below its pivot.
        object.GetTransform().SetPositionAndRotation(at, rotation);
        object.AddComponent<BoxCollider>().size = size;
        return object;
    }

    engine::GameObject* ramp = nullptr;
    std::shared_ptr<PlacementServiceData> data;
    std::shared_ptr<PlacementService> service;
};

// Compares each axis on its own with a tolerance of a millimetre, because the poses come out of
// quaternion arithmetic. EXPECT lets all three axes report in one run.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST(PlacementService, SetsAUnitOnTheGroundBelowWithItsCollidersJustTouching) {
    PlacementWorld w;
    // A 0.4 m cube whose collider sits 0.3 m below its pivot: the pivot ends 0.5 m up.
    auto& unit = engine::GameObject::Create("Unit");
    // A yaw of 90 degrees turns forward from +z to +x, the heading expected below.
    unit.GetTransform().SetPositionAndRotation({3, 7, 2}, engine::quat::Euler(0, 90, 0));
    auto& part = PlacementWorld::Box("Part", {3, 6.7f, 2}, {0.4f, 0.4f, 0.4f}, engine::quat::Identity(),
                                     &unit.GetTransform());
    part.SetActive(false);  // inactive colliders count: the unit's pose is tested, not the world
    // The search starts from the origin passed in, not from the unit's own height of 7. The lift
    // is the 0.3 drop to the cube's centre plus its half height of 0.2.
    const game::PlaceResult placed = w.service->TryGetPlace(unit.GetTransform(), {3, 1, 2});
    ASSERT_TRUE(placed.HasResult);
    ExpectNear(placed.Position, {3, 0.5f, 2}, "lifted by the collider's depth below the pivot");
    ExpectNear(placed.Rotation * engine::vec::Forward, {1, 0, 0}, "keeps its heading");

    auto& bare = engine::GameObject::Create("Bare");
    const game::PlaceResult pivot = w.service->TryGetPlace(bare.GetTransform(), {-5, 0.2f, 4});
    ASSERT_TRUE(pivot.HasResult);
    ExpectNear(pivot.Position, {-5, 0, 4}, "no collider: the pivot on the hit point");
}

TEST(PlacementService, FindsNothingBeyondItsReachOrOffItsLayers) {
    struct Case {
        const char* name;
        Vector3 origin;
        engine::physics::LayerMask mask;
        bool expected;
    };
    // The starts are 1.5 above each origin. From y = 8 the ray starts at 9.5 and reaches the floor
    // within its 10 m; from y = 10 it starts at 11.5 and ends 1.5 m short. From y = -1 it starts
    // at 0.5, still above the floor's top, so it hits.
    for (const Case& c :
         {Case{"over the floor", {0, 8, 0}, 1, true},
          Case{"out of reach (ray from 11.5 m, 10 m long)", {0, 10, 0}, 1, false},
          Case{"over the void", {200, 1, 0}, 1, false}, Case{"floor not on the mask", {0, 1, 0}, 2, false},
          Case{"below the floor's top but in the raised ray", {0, -1, 0}, 1, true}}) {
        PlacementWorld w;
        w.data->layerMask = c.mask;
        auto& unit = engine::GameObject::Create("Unit");
        EXPECT_EQ(w.service->TryGetPlace(unit.GetTransform(), c.origin).HasResult, c.expected) << c.name;
    }
    PlacementWorld w;
    // The box's top is at y = 2 and the ray starts at 2.5, so it does pass through. Nothing else
    // lies at x = 100, so only the trigger flag can explain the miss.
    auto& trigger = PlacementWorld::Box("Trigger", {100, 0, 0}, {4, 4, 4}, engine::quat::Identity());
    trigger.GetComponent<BoxCollider>()->isTrigger = true;
    auto& unit = engine::GameObject::Create("Unit");
    EXPECT_FALSE(w.service->TryGetPlace(unit.GetTransform(), {100, 1, 0}).HasResult)
        << "triggers are no ground";
}

TEST(PlacementService, TiltsOntoASlopeAndFallsBackToTheUpAxisWhenFacingAlongTheNormal) {
    PlacementWorld w;
    // Tilting up by 30 degrees about z gives about (-0.5, 0.87, 0).
    const Vector3 normal = engine::quat::Euler(0, 0, 30) * engine::vec::Up;
    auto& unit = engine::GameObject::Create("Unit");
    unit.GetTransform().SetRotation(engine::quat::Identity());  // facing +z, along the slope's contour
    game::PlaceResult placed = w.service->TryGetPlace(unit.GetTransform(), {50, 3, 0});
    ASSERT_TRUE(placed.HasResult);
    ExpectNear(placed.Rotation * engine::vec::Up, normal, "tilted onto the surface");
    ExpectNear(placed.Rotation * engine::vec::Forward, {0, 0, 1}, "heading kept");

    // Forward straight along the normal: the heading comes from the unit's up, flattened.
    unit.GetTransform().SetRotation(engine::quat::LookRotation(normal, engine::vec::Up));
    placed = w.service->TryGetPlace(unit.GetTransform(), {50, 3, 0});
    ASSERT_TRUE(placed.HasResult);
    ExpectNear(placed.Rotation * engine::vec::Up, normal, "up is the normal");
    // Forward has no part lying in the surface here, so it can't give a heading. The unit's up is
    // about (0.87, 0.5, 0), which points up the slope and serves instead.
    const Vector3 expected = engine::vec::Normalized(
        engine::vec::ProjectOnPlane(unit.GetTransform().GetRotation() * engine::vec::Up, normal));
    ExpectNear(placed.Rotation * engine::vec::Forward, expected, "heading from the up axis");
}

}  // namespace
