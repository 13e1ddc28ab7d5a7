/*
 * Checks the helpers that search colliders for units or surface points, the view that forwards
 * trigger events, and the registers' lookups through networked objects. Most scenes are built from
 * default boxes placed by hand, and the expected points follow from their size and position. The
 * trigger test needs frames, because contacts are reported while the world runs, and the network
 * test needs one for its units to register.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/net/NetworkObject.h"
#include "engine/physics/Colliders.h"
#include "game/core/catalogue/UnitServiceData.h"
#include "game/core/utils/ColliderUtils.h"
#include "game/core/utils/DetectionViews.h"
#include "harness/UnitWorld.h"

namespace {

using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::Collider;
using game::ColliderUtils;
using game::SubcategoryFlag;

// The numbers in this file rely on a default box reaching 0.5 from its centre in each direction,
// so one placed at x = 5 spans 4.5 to 5.5.
engine::GameObject& Box(const std::string& name, const Vector3& at, engine::Transform* parent = nullptr) {
    auto& object = engine::GameObject::Create(name, parent);
    object.GetTransform().SetPosition(at);
    object.AddComponent<BoxCollider>();
    return object;
}

TEST(ColliderUtils, FindsAUnitOfASubcategoryAmongTheFirstColliders) {
    harness::UnitWorld w;
    auto& plain = Box("Plain", {0, 0, 0});
    auto& door = Box("Door", {3, 0, 0});
    // The view is added directly and only its data is filled in. The search reads the subcategory
    // from there, so the unit doesn't have to be registered.
    door.AddComponent<game::UnitView>().data.asset =
        w.Data("door", game::CategoryFlag::Interaction, SubcategoryFlag::InteractionDoor);
    auto& zone = Box("Zone", {6, 0, 0});
    zone.AddComponent<game::UnitView>().data.asset =
        w.Data("air", game::CategoryFlag::Zone, SubcategoryFlag::ZoneOxygenated);
    // The empty slot must be stepped over, but it still uses up a position: the door is the third
    // entry and the zone the fourth.
    std::vector<Collider*> found = {plain.GetComponent<Collider>(), nullptr, door.GetComponent<Collider>(),
                                    zone.GetComponent<Collider>()};
    struct Case {
        SubcategoryFlag subcategory;
        int32_t count;
        bool expected;
    };
    // The count limits how many entries are looked at. With 3 the zone in fourth place is missed
    // and with 4 it is found; 99 stops at the end of the list, and -1 looks at nothing.
    for (const Case& c : std::vector<Case>{{SubcategoryFlag::ZoneOxygenated, 4, true},
                                           {SubcategoryFlag::ZoneOxygenated, 3, false},
                                           {SubcategoryFlag::InteractionDoor, 3, true},
                                           {SubcategoryFlag::InteractionTerminal, 4, false},
                                           {SubcategoryFlag::ZoneOxygenated, 99, true},
                                           {SubcategoryFlag::ZoneOxygenated, -1, false}})
        EXPECT_EQ(ColliderUtils::HasColliderWithSubcategory(c.subcategory, found, c.count), c.expected)
            << static_cast<int>(c.subcategory) << " in " << c.count;
}

TEST(ColliderUtils, TheClosestPointSkipsCollidersThePositionIsInside) {
    harness::UnitWorld w;
    auto& unit = engine::GameObject::Create("Unit");
    Box("Near", {0, 0, 0}, &unit.GetTransform());
    auto& far = Box("Far", {5, 0, 0}, &unit.GetTransform());
    far.SetActive(false);  // inactive colliders count too
    Vector3 point;
    // The near box's top is 2.5 away from (0, 3, 0), while the far box is more than 5 away, so the
    // answer lies at y = 0.5.
    ASSERT_TRUE(ColliderUtils::GetClosestCollisionPoint(unit.GetTransform(), {0, 3, 0}, point));
    EXPECT_NEAR(point.y, 0.5f, 1e-4f);
    // Inside the near box: only the far one answers.
    ASSERT_TRUE(ColliderUtils::GetClosestCollisionPoint(unit.GetTransform(), {0, 0, 0}, point));
    // This is the side of the far box that faces the origin: 5 minus 0.5.
    EXPECT_NEAR(point.x, 4.5f, 1e-4f);
    // As if the unit stood 10 m up: the near box's top is then at 10.5.
    ASSERT_TRUE(ColliderUtils::GetClosestCollisionPoint(unit.GetTransform(), {0, 20, 0}, {0, 10, 0},
                                                        engine::Quaternion(1, 0, 0, 0), point));
    EXPECT_NEAR(point.y, 10.5f, 1e-4f);

    auto& bare = engine::GameObject::Create("Bare");
    // Starts away from zero, so the last check shows that a search without colliders resets the
    // point and doesn't leave the old value in it.
    point = {1, 1, 1};
    EXPECT_FALSE(ColliderUtils::GetClosestCollisionPoint(bare.GetTransform(), {0, 0, 0}, point));
    EXPECT_EQ(point, Vector3(0, 0, 0));
}

TEST(DetectionViews, ForwardWhatEntersAndLeavesTheTrigger) {
    harness::UnitWorld w;
    auto& zone = Box("Zone", {0, 0, 0});
    // The box has to be a trigger for the trigger events to fire.
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    auto& view = zone.AddComponent<game::TriggerDetectionView>();
    std::vector<std::string> seen;
    auto enter =
        view.OnTriggerEnterEvent.Connect([&](Collider& c) { seen.push_back("enter " + c.GetName()); });
    auto exit = view.OnTriggerExitEvent.Connect([&](Collider& c) { seen.push_back("exit " + c.GetName()); });
    auto& crate = Box("Crate", {5, 0, 0});
    // The crate starts 5 away, so these frames pass without contact and nothing is recorded before
    // the move.
    w.Frame(2);
    crate.GetTransform().SetPosition({0, 0, 0});
    w.Frame(2);
    crate.GetTransform().SetPosition({5, 0, 0});
    w.Frame(2);
    // The crate stays inside for two frames but is reported once on the way in and once on the way
    // out.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Crate", "exit Crate"}));
}

TEST(UnitRegisters, FindUnitsByTheirNetworkedObject) {
    harness::UnitWorld w;
    auto& online = w.SpawnItem("Online");
    // Added before the frame, so the networked object is already there when the unit registers.
    auto& object = online.GetGameObject().AddComponent<engine::net::NetworkObject>();
    auto& offline = w.SpawnItem("Offline");
    w.Frame();
    const auto& items = *w.service->GetItems();
    ASSERT_TRUE(items.ContainsPresenter(&online));
    EXPECT_TRUE(items.ContainsNetworkObject(&online));
    EXPECT_EQ(&items.GetNetworkObject(online), &object);
    // The networked object can be reached from the view and from the model, and the lines below go
    // back from it to the presenter.
    EXPECT_TRUE(items.ContainsNetworkObject(items.GetModel(online).get()));
    EXPECT_TRUE(items.ContainsPresenter(&object));
    EXPECT_EQ(items.GetPresenter(object), items.GetPresenter(online));
    EXPECT_FALSE(items.ContainsNetworkObject(&offline));
    // Asking whether there is a networked object is harmless for an offline unit, but fetching it
    // throws.
    EXPECT_THROW(items.GetNetworkObject(offline), engine::KeyNotFoundException);

    game::UnitServiceData catalogue;
    // A new catalogue is in single-player mode and accepts units without a networked object.
    // Switching the flag below reverses both answers.
    EXPECT_TRUE(catalogue.FilterUnit(offline));
    EXPECT_FALSE(catalogue.FilterUnit(online));
    catalogue.isMultiplayer = true;
    EXPECT_TRUE(catalogue.FilterUnit(online));
    EXPECT_FALSE(catalogue.FilterUnit(offline));

    engine::Object::Destroy(&online.GetGameObject());
    w.Frame();
    // The lookup by networked object has to be cleared along with the others when the unit leaves.
    EXPECT_FALSE(items.ContainsNetworkObject(&online));
}

}  // namespace
