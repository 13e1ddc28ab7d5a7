/*
 * These tests follow an item from leaving the player's hands to lying on the ground. The fake
 * facade raises its removal event, the feature looks for ground below, starts a short tween and
 * reports the drop two frames later, or has the item destroyed when there is no ground. DropWorld
 * supplies a floor, a player and real placement and routines, and records the reported drops with
 * their frame. Frames have to be stepped by hand for things to register, move and be reported. The
 * last test covers the flashlight toggle and needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "../FakePlayerFacade.h"
#include "engine/math/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitModel.h"
#include "game/gameplay/drop/ActionFeature.h"
#include "game/gameplay/drop/DropFeature.h"
#include "game/gameplay/drop/FlashlightToggle.h"
#include "harness/UnitWorld.h"

namespace {

using engine::Vector3;

// Destroys the object as well as counting, so a test can tell the feature's own despawning from an
// item that went another way.
struct RecordingDespawn final : game::IDespawnService {
    void Destroy(game::UnitView& unit) override {
        ++destroyed;
        engine::Object::Destroy(&unit.GetGameObject());
    }
    int destroyed = 0;
};

// What one drop event reported, and the frame on which it came.
struct Drop {
    game::UnitView* view = nullptr;
    Vector3 position;
    int64_t frame = 0;
};

// A floor whose top is at y = 0 spanning x and z in -20..20, a player whose camera-follow
// point is at (0, 1.6, 0), and the feature with its real placement and routine runner.
struct DropWorld : harness::UnitWorld {
    DropWorld() {
        auto& floor = engine::GameObject::Create("Floor");
        // The box is 1 high and centred at -0.5, which puts its top at 0.
        floor.GetTransform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::physics::BoxCollider>().size = {40, 1, 40};

        auto& routines = engine::GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        // This pointer shares ownership with the component but points at its own type, so no
        // second owner is made for an object the scene already holds.
        coroutines = std::make_shared<game::CoroutinesService>(
            std::shared_ptr<game::CoroutineView>(routines.shared_from_this(), &routines));
        auto placementData = std::make_shared<game::PlacementServiceData>();
        // Bit 0 alone: the ray looks for ground on layer 0, within the 20 units set below.
        placementData->layerMask = 1;
        placementData->rayDistance = 20.0f;
        placement = std::make_shared<game::PlacementService>(placementData);
        despawn = std::make_shared<RecordingDespawn>();
        facade = std::make_shared<gameplay_test::FakePlayerFacade>();

        player = &SpawnPlayer();
        auto& follow = engine::GameObject::Create("CameraFollow", &player->GetTransform());
        follow.GetTransform().SetPosition({0, 1.6f, 0});
        player->GetGameObject().AddComponent<game::PlayerCharacterView>().cameraFollow =
            follow.GetTransform();

        feature = std::make_shared<game::DropFeature>(nullptr, facade, service,
                                                      std::make_shared<game::DropFeatureData>(), placement,
                                                      despawn, coroutines);
        subscription = feature->OnItemDropEvent.Connect(
            [this](game::UnitView& view, const Vector3& position, const engine::Quaternion&) {
                drops.push_back({&view, position, engine::Time::FrameCount()});
            });
        // The player is registered during a frame, so its presenter is looked up after one has
        // run.
        Frame();
        facade->presenter = service->GetPlayers()->GetPresenter(*player);
    }

    // An item held at `at`, registered.
    game::UnitView& Item(const Vector3& at) {
        auto& item = SpawnItem();
        item.GetTransform().SetPosition(at);
        Frame();
        return item;
    }
    // Raises what the feature listens to when an item leaves the player; the item must be
    // registered for its model to be found.
    void Remove(game::UnitView& item) { facade->itemRemoved.Raise(service->GetItems()->GetModel(item)); }

    std::shared_ptr<game::CoroutinesService> coroutines;
    std::shared_ptr<game::PlacementService> placement;
    std::shared_ptr<RecordingDespawn> despawn;
    std::shared_ptr<gameplay_test::FakePlayerFacade> facade;
    game::UnitView* player = nullptr;
    std::shared_ptr<game::DropFeature> feature;
    engine::Subscription subscription;
    std::vector<Drop> drops;
};

TEST(DropFeature, PlacesAnItemHeldCloseBelowWhereItWasTwoFramesLater) {
    DropWorld w;
    // The horizontal distance to the camera-follow point is the root of 1 + 0.25, about 1.12,
    // which is inside the 2 m limit, so the item keeps its x and z.
    auto& item = w.Item({1, 1.6f, 0.5f});
    const int64_t dropped = engine::Time::FrameCount();
    w.Remove(item);
    w.Frame();
    EXPECT_TRUE(w.drops.empty());
    w.Frame();
    ASSERT_EQ(w.drops.size(), 1u);
    EXPECT_EQ(w.drops[0].frame, dropped + 2);
    EXPECT_EQ(w.drops[0].view, &item);
    EXPECT_NEAR(w.drops[0].position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(w.drops[0].position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(w.drops[0].position.z, 0.5f, 1e-4f);
    EXPECT_GT(item.GetTransform().GetPosition().y, 0.0f) << "the 0.2 s tween still runs at the event";
    // Thirty frames are half a second, well past the end of the tween.
    w.Frame(30);
    EXPECT_LT(engine::vec::Distance(item.GetTransform().GetPosition(), w.drops[0].position), 1e-4f);
    // Running on must not report the same drop a second time.
    EXPECT_EQ(w.drops.size(), 1u);
}

TEST(DropFeature, AnItemHeldTooFarStartsAtTheLimitAroundTheCameraFollowPoint) {
    DropWorld w;
    // This is 3 m out, 1 m beyond the limit, so the fall has to start from a point pulled in to 2
    // m.
    auto& item = w.Item({3, 1.6f, 0});
    w.Remove(item);
    w.Frame();  // the routine waits a frame, then the tween's first step moves the item
    w.Frame();
    ASSERT_EQ(w.drops.size(), 1u);
    const Vector3 final = w.drops[0].position;
    EXPECT_NEAR(std::hypot(final.x, final.z), 2.0f, 1e-3f) << "2 m from the point horizontally";
    EXPECT_NEAR(final.y, 0.0f, 1e-4f);
    const Vector3 now = item.GetTransform().GetPosition();
    // Already above its landing point on the second frame, so the sideways correction is a jump
    // and not part of the tween.
    EXPECT_NEAR(std::hypot(now.x - final.x, now.z - final.z), 0.0f, 1e-3f)
        << "falls straight down from the start";
    EXPECT_LE(now.y, 1.6f + 1e-4f);
    EXPECT_GT(now.y, 0.0f);
}

TEST(DropFeature, NoGroundBelowDestroysTheItemWithNoEvent) {
    DropWorld w;
    // The floor ends at x = 20, so a ray down from here meets nothing.
    auto& item = w.Item({100, 1.6f, 0});
    const engine::Ref<game::UnitView> held(item);
    // Without a player the 2 m limit does not apply; with it the item would be pulled back over
    // the floor and land.
    w.feature->DropItem(nullptr, w.service->GetItems()->GetModel(item));  // no player: starts where held
    // The despawn is asked for during the call, before a frame has run.
    EXPECT_EQ(w.despawn->destroyed, 1);
    w.Frame(5);
    // The reference turns false once the unit it points to is gone.
    EXPECT_FALSE(held);
    EXPECT_TRUE(w.drops.empty());
}

TEST(DropFeature, ADropEndsQuietlyWhenTheItemOrTheFeatureGoes) {
    {
        DropWorld w;
        auto& item = w.Item({1, 1.6f, 0});
        w.Remove(item);
        // Gone at the end of the first frame: the tween has started, the event is still due.
        engine::Object::Destroy(&item.GetGameObject());
        // Far more than the two frames after which the event would have come.
        w.Frame(30);
        EXPECT_TRUE(w.drops.empty());
    }
    {
        DropWorld w;
        auto& item = w.Item({1, 1.6f, 0});
        w.Remove(item);
        // Disposed in the same frame as the removal, so the routine has to be stopped before it
        // can report.
        w.feature->Dispose();
        w.Frame(30);
        EXPECT_TRUE(w.drops.empty());
    }
}

TEST(DropFeature, EveryRemovedItemIsPlacedInTurnAndUnknownItemsAreIgnored) {
    DropWorld w;
    auto& first = w.Item({0.5f, 1.6f, 0});
    auto& second = w.Item({-0.5f, 1.6f, 0});
    w.Remove(first);
    w.Remove(second);
    // A model that was not registered has no view to place; it and the null below must cause
    // neither a drop nor a despawn.
    w.facade->itemRemoved.Raise(std::make_shared<game::ItemModel>());
    w.facade->itemRemoved.Raise(nullptr);
    // Both routines started in the same frame, so two frames are enough for the pair.
    w.Frame(2);
    ASSERT_EQ(w.drops.size(), 2u);
    EXPECT_EQ(w.drops[0].view, &first);
    EXPECT_EQ(w.drops[1].view, &second);
    EXPECT_EQ(w.despawn->destroyed, 0);
}

TEST(ActionFeature, OnlyAFlashlightWithAStateHasSomethingToToggle) {
    game::FlashlightToggle toggle;
    auto flashlight = std::make_shared<game::ItemModel>();
    // The state starts as off, so the first toggle gives true and the second false.
    game::ContainerExtensions::AddState(flashlight->stats, false);
    toggle.ToggleFlashlight(flashlight);
    EXPECT_TRUE(game::ContainerExtensions::GetState(flashlight->stats)->GetValue());
    toggle.ToggleFlashlight(flashlight);
    EXPECT_FALSE(game::ContainerExtensions::GetState(flashlight->stats)->GetValue());
    auto snack = std::make_shared<game::ItemModel>();
    toggle.ToggleFlashlight(snack);
    toggle.ToggleFlashlight(nullptr);
    // Toggling an item without a state must not add one to it.
    EXPECT_FALSE(game::ContainerExtensions::HasState(snack->stats));

    // The other services are null, so these two questions have to be answered without them.
    game::ActionFeature action(nullptr, nullptr, std::make_shared<game::FlashlightToggle>(), nullptr);
    EXPECT_FALSE(action.HasAction(nullptr));
    EXPECT_EQ(action.GetSubcategory(*snack), game::SubcategoryFlag::None);
}

}  // namespace
