/*
 * Checks the presenters of doors, flashlights, items, monsters and entrances against the scene
 * objects and stats they work on. Each test spawns a unit with a category, adds the child objects
 * or components its presenter needs, and steps a frame so that the unit service creates the
 * presenter. It then changes state through the presenter or the model and looks at transforms,
 * lights, active flags and events. Parts are attached before that frame because a presenter may
 * look for them while it is being registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Subscription.h"
#include "engine/math/Math.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/EntrancePresenter.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/presenters/FlashlightPresenter.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitService.h"
#include "harness/UnitWorld.h"

namespace {

using game::CategoryFlag;
using game::SubcategoryFlag;

// A door whose swinging leaf starts at local angles (0, 30, 0).
struct Door : harness::UnitWorld {
    explicit Door(bool reverse) {
        view = &Spawn(Data("door", CategoryFlag::Interaction, SubcategoryFlag::InteractionDoor), "Door");
        auto& leaf = engine::GameObject::Create("Leaf", &view->GetTransform());
        leaf.GetTransform().SetLocalRotation(engine::quat::Euler(0, 30, 0));
        leaf.AddComponent<game::DoorView>().reverse = reverse;
        this->leaf = &leaf.GetTransform();
        // The leaf and its DoorView must be in place by now: a door without them gets no
        // presenter, and the lookup below would have nothing to return.
        Frame();
        presenter = service->GetInteractables()->GetPresenter<game::DoorPresenter>(*view);
        opened = presenter->OnOpened.Connect([this](game::DoorPresenter&) { log.push_back("opened"); });
        closed = presenter->OnClosed.Connect([this](game::DoorPresenter&) { log.push_back("closed"); });
    }

    // Measures the angle between whole rotations, so two sets of Euler angles for the same pose
    // count as zero apart.
    float AngleTo(float x, float y, float z) const {
        return engine::quat::Angle(leaf->GetLocalRotation(), engine::quat::Euler(x, y, z));
    }

    game::UnitView* view = nullptr;
    engine::Transform* leaf = nullptr;
    std::shared_ptr<game::DoorPresenter> presenter;
    std::vector<std::string> log;
    engine::Subscription opened, closed;
};

TEST(DoorPresenter, SwingsANinetyDegreeTurnInRotationDurationAndTellsAtOnce) {
    struct Row {
        bool reverse;
        float openY;
    };
    // A quarter turn from the leaf's own 30 degrees: 30 + 90 = 120, or 30 - 90 = -60 when
    // reversed. The start angle is part of the result, so the door does not open to a fixed 90.
    for (const Row row : {Row{false, 120}, Row{true, -60}}) {
        Door d(row.reverse);
        EXPECT_LT(d.AngleTo(0, 30, 0), 0.01f) << "moved at registration";
        EXPECT_NEAR(d.presenter->GetChangedRotation().y, row.openY, 1e-4f);
        d.presenter->ToggleState();
        EXPECT_TRUE(d.presenter->GetStateValue());
        // Told before the swing has moved anything.
        EXPECT_EQ(d.log, std::vector<std::string>{"opened"});
        EXPECT_LT(d.AngleTo(0, 30, 0), 0.01f);
        d.Frame(6);  // 0.1 s: a strong ease-out is well past halfway
        EXPECT_GT(d.AngleTo(0, 30, 0), 45.0f);
        // Not there yet after 0.1 s, which tells a swing from a jump to the open pose.
        EXPECT_GT(d.AngleTo(0, row.openY, 0), 0.01f);
        // 26 frames in all, about 0.43 s, by which time the swing has to be over.
        d.Frame(20);
        EXPECT_LT(d.AngleTo(0, row.openY, 0), 0.01f) << "reverse " << row.reverse;
        d.presenter->SetStateValue(false);
        d.Frame(30);
        EXPECT_LT(d.AngleTo(0, 30, 0), 0.01f);
        EXPECT_EQ(d.log, (std::vector<std::string>{"opened", "closed"}));
    }
}

TEST(DoorPresenter, TheSwingFollowsTheGameTimeScale) {
    Door d(false);
    // At scale 0 the state changes but sixty frames leave the leaf where it was; at scale 1 the
    // same swing then runs to its end without a second call.
    engine::Time::SetTimeScale(0);
    d.presenter->SetStateValue(true);
    d.Frame(60);
    EXPECT_LT(d.AngleTo(0, 30, 0), 0.01f);
    engine::Time::SetTimeScale(1);
    d.Frame(30);
    EXPECT_LT(d.AngleTo(0, 120, 0), 0.01f);
}

TEST(DoorPresenter, ADisposedDoorNoLongerFollowsItsState) {
    Door d(false);
    const auto presenter = d.presenter;
    // Unregistering disposes the presenter. The fixture's pointer keeps it alive, so its state can
    // still be set, but neither the leaf nor the events react.
    d.service->Unregister(*d.view);
    presenter->SetStateValue(true);
    d.Frame(30);
    EXPECT_LT(d.AngleTo(0, 30, 0), 0.01f);
    EXPECT_TRUE(d.log.empty());
}

TEST(DoorPresenter, ADoorWithoutItsLeafFailsToRegisterClearly) {
    harness::UnitWorld w;
    auto& view = w.Spawn(w.Data("door", CategoryFlag::Interaction, SubcategoryFlag::InteractionDoor), "Bare");
    // The failure does not escape from the frame: it ends as a logged error naming the object, and
    // the unit stays without a presenter.
    w.Frame();
    EXPECT_FALSE(w.service->GetInteractables()->ContainsPresenter(&view));
    EXPECT_TRUE(w.log->Contains(engine::LogLevel::Error, "[DoorPresenter] The door 'Bare' has no DoorView"));
}

TEST(FlashlightPresenter, KeepsTheLightEqualToTheStateFromTheStart) {
    harness::UnitWorld w;
    auto& view =
        w.Spawn(w.Data("flashlight", CategoryFlag::Item, SubcategoryFlag::ItemFlashlight), "Flashlight");
    // The light sits on a child, not on the unit itself, and is added before the frame that
    // registers the item.
    auto& light =
        engine::GameObject::Create("Bulb", &view.GetTransform()).AddComponent<engine::render::Light>();
    std::vector<std::string> told;
    // Subscribes inside the registration callback, so it hears whatever the presenter sends from
    // that moment on.
    struct Listener : game::IUnitRegisterListener<game::ItemPresenter> {
        std::vector<std::string>* told;
        std::vector<engine::Subscription> subscriptions;
        void OnUnitRegistered(game::UnitView&,
                              const std::shared_ptr<game::ItemPresenter>& presenter) override {
            // The items service hands out the base presenter type. The cast succeeds because the
            // only item in this world is a flashlight.
            auto flashlight = std::dynamic_pointer_cast<game::FlashlightPresenter>(presenter);
            subscriptions.push_back(flashlight->OnEnabled.Connect([this](auto&) { told->push_back("on"); }));
            subscriptions.push_back(
                flashlight->OnDisabled.Connect([this](auto&) { told->push_back("off"); }));
        }
    } listener;
    listener.told = &told;
    w.service->GetItems()->AddListener(listener);
    w.Frame();
    // Switched off during Initialize, before anyone could listen.
    EXPECT_FALSE(light.IsEnabled());
    EXPECT_TRUE(told.empty());
    // Works on the model's state and never calls the presenter, so the light and the events must
    // follow the stat by themselves.
    auto state = game::ContainerExtensions::GetState(w.service->GetItems()->GetModel(view)->stats);
    state->Change(true);
    EXPECT_TRUE(light.IsShining());
    state->Change(false);
    EXPECT_FALSE(light.IsShining());
    EXPECT_EQ(told, (std::vector<std::string>{"on", "off"}));
}

TEST(ItemPresenter, PickDropAndPostponeShowAndHideTheItem) {
    harness::UnitWorld w;
    auto& view = w.SpawnItem();
    w.Frame();
    const auto presenter = w.service->GetItems()->GetPresenter(view);
    presenter->Pick();
    EXPECT_TRUE(view.GetGameObject().ActiveSelf());
    // Of the three calls only this one hides the object. Pick leaves it active, and Drop shows it
    // again.
    presenter->Postpone();
    EXPECT_FALSE(view.GetGameObject().ActiveSelf());
    presenter->Drop();
    EXPECT_TRUE(view.GetGameObject().ActiveSelf());
    EXPECT_TRUE(w.service->GetItems()->ContainsPresenter(&view)) << "hiding an item unregistered it";
}

TEST(MonsterPresenter, DamageLowersHealthToTheMinimumAndTellsTheAmountAsked) {
    harness::UnitWorld w;
    auto& view = w.Spawn(w.Data("monster", CategoryFlag::Monster), "Monster");
    auto& attacker = w.SpawnPlayer();
    w.Frame();
    const auto presenter = w.service->GetMonsters()->GetPresenter(view);
    auto& health = *game::ContainerExtensions::GetHealth(presenter->Model->stats);
    // 5 - 10 stops at 0, while the event still carries the full 10 and the attacker it was given.
    health.value = 5;
    float told = 0;
    game::UnitView* by = nullptr;
    auto subscription = presenter->OnMonsterDamagedEvent.Connect(
        [&](game::MonsterPresenter&, game::UnitView* a, float amount) {
            told = amount;
            by = a;
        });
    presenter->Damage(&attacker, 10);
    EXPECT_FLOAT_EQ(health.value, 0.0f);
    EXPECT_FLOAT_EQ(told, 10.0f);
    EXPECT_EQ(by, &attacker);
}

TEST(EntrancePresenter, GivesTheWorldPositionsOfItsTwoPoints) {
    harness::UnitWorld w;
    auto& view = w.Spawn(w.Data("entrance", CategoryFlag::Interaction, SubcategoryFlag::InteractionEntrance),
                         "Entrance");
    // The parent is only moved, not turned or scaled, so world position is a plain sum: (10, 0, 0)
    // + (0, -20, 1) = (10, -20, 1), and with (0, 0, -2) it is (10, 0, -2).
    view.GetTransform().SetPosition({10, 0, 0});
    auto& entrance = view.GetGameObject().AddComponent<game::EntranceView>();
    auto& in = engine::GameObject::Create("In", &view.GetTransform());
    in.GetTransform().SetLocalPosition({0, -20, 1});
    auto& out = engine::GameObject::Create("Out", &view.GetTransform());
    out.GetTransform().SetLocalPosition({0, 0, -2});
    entrance.enterPosition = &in.GetTransform();
    entrance.exitPosition = &out.GetTransform();
    w.Frame();
    const auto presenter = w.service->GetInteractables()->GetPresenter<game::EntrancePresenter>(view);
    EXPECT_EQ(presenter->GetEntrancePosition(), engine::Vector3(10, -20, 1));
    EXPECT_EQ(presenter->GetExitPosition(), engine::Vector3(10, 0, -2));
}

}  // namespace
