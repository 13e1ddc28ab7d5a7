#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PlayerBodyFixture.h"
#include "engine/math/Math.h"
#include "game/characters/motor/DeadState.h"
#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/SwimmingState.h"
#include "game/core/stats/ContainerExtensions.h"

namespace {

using namespace playertest;
namespace quat = engine::quat;

// Compares each component within 1e-4, because rotations leave rounding errors that an exact
// comparison would trip over. The text names the failing case.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(PlayerCharacterInputs, WalkingFollowsTheHeadingAndSwimmingThePitch) {
    // Looking 90 degrees right and 45 degrees down.
    const engine::Quaternion view = quat::Euler(45.0f, 90.0f, 0.0f);
    // About 0.7071, both the sine and the cosine of 45 degrees. Looking right makes the heading
    // +X, so swimming forward gives (h, -h, 0) while walking forward stays level at (1, 0, 0).
    // Diagonal swimming scales both parts by h: h times (h, -h, 0) plus h times (0, 0, -1) is
    // (0.5, -0.5, -h).
    const float h = std::sqrt(0.5f);
    const struct {
        float forward, right;
        Vector3 grounded, ungrounded;
    } cases[] = {
        {1.0f, 0.0f, {1.0f, 0.0f, 0.0f}, {h, -h, 0.0f}},
        {-1.0f, 0.0f, {-1.0f, 0.0f, 0.0f}, {-h, h, 0.0f}},
        {0.0f, 1.0f, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}},
        // Diagonal input is cut to length 1.
        {1.0f, 1.0f, {h, 0.0f, -h}, {0.5f, -0.5f, -h}},
    };
    for (const auto& c : cases) {
        game::PlayerCharacterInputs input;
        input.ViewRotation = view;
        input.MoveAxisForward = c.forward;
        input.MoveAxisRight = c.right;
        const std::string what = std::to_string(c.forward) + "," + std::to_string(c.right);
        const game::MovingData grounded = input.CalculateGroundedVectors(engine::vec::Up);
        ExpectNear(grounded.MoveVector, c.grounded, "grounded " + what);
        // The look vector stays level in both modes; the pitch goes into the move vector alone,
        // and only when ungrounded.
        ExpectNear(grounded.LookVector, {1.0f, 0.0f, 0.0f}, "look " + what);
        const game::MovingData free = input.CalculateUngroundedVectors(engine::vec::Up);
        ExpectNear(free.MoveVector, c.ungrounded, "ungrounded " + what);
        ExpectNear(free.LookVector, {1.0f, 0.0f, 0.0f}, "free look " + what);
        // The ladder axis is the raw forward input: for the diagonal case it is 1, not the 0.7071
        // left after the cut to length 1.
        EXPECT_EQ(input.CalculateLadderAxis(engine::vec::Forward), c.forward);
    }
}

TEST(PlayerCharacterAnimationAxis, CommitsAClassOnlyAfterItWasSeenForMoreThanTheSwitchTime) {
    // One update: the speed ratio fed in and the class value expected to show straight after it.
    struct Step {
        float speed;
        float committed;
    };
    // With updates of 0.04 s a new class shows on its fifth sighting. The fourth comes 0.12 s
    // after the first, already past 0.1 s, and the change follows on the next update. In the
    // flicker case the 0.0 in the middle neither counts nor resets, so the fifth walk sighting is
    // the sixth update. Switching from 0.3 to 0.9 does start over, so run shows on the eighth.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"walk commits on the step after 0.1 s",
         {{0.3f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.4f}}},
        {"a flicker back to the committed class keeps the pending time",
         {{0.3f, 0.0f}, {0.3f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.4f}}},
        {"another candidate restarts the time",
         {{0.3f, 0.0f},
          {0.3f, 0.0f},
          {0.3f, 0.0f},
          {0.9f, 0.0f},
          {0.9f, 0.0f},
          {0.9f, 0.0f},
          {0.9f, 0.0f},
          {0.9f, 1.0f}}},
        {"backward is the negated class",
         {{-0.6f, 0.0f}, {-0.6f, 0.0f}, {-0.6f, 0.0f}, {-0.6f, 0.0f}, {-0.6f, -1.0f}}},
    };
    for (const auto& c : cases) {
        harness::TestApp t;
        // A fresh axis for each case, so no committed class or pending time carries over.
        game::PlayerCharacterAnimationAxis axis(nullptr, 7);
        int step = 0;
        for (const Step& s : c.steps) {
            axis.UpdateState(s.speed, 0.04f);
            EXPECT_EQ(axis.GetValue(), s.committed) << c.name << " step " << step;
            ++step;
        }
    }
}

class PlayerBody : public ::testing::Test {
protected:
    // The usual start for a test: body, Construct, one frame. Tests that look at the body before
    // or during construction call w.Body() and Construct themselves.
    game::PlayerCharacterView& Built() {
        game::PlayerCharacterView& view = w.Body();
        view.Construct(*w.characters);
        w.Frame();
        return view;
    }
    // googletest creates a new fixture for each test, so bodies, items and logs do not leak from
    // one test to the next.
    PlayerWorld w;
};

TEST_F(PlayerBody, ConstructionWiresEveryPartAndEnablesTheMotorLast) {
    game::PlayerCharacterView& early = w.Body();
    auto& item = w.ItemUnit("pipe");
    w.Pose(early, "pipe");
    w.Frame();
    // The player and its inventory exist before the body is built: the body binds them at once.
    int constructed = 0;
    // Connected before Construct so that an event raised during the call is counted.
    auto counting = early.OnConstructedEvent.Connect([&] { ++constructed; });
    ASSERT_FALSE(early.Motor()->IsEnabled());

    early.Construct(*w.characters);
    // No frame runs after Construct, so the checks from here on show that everything was bound
    // inside the call itself.
    EXPECT_EQ(constructed, 1);
    ASSERT_TRUE(early.HasPlayerCharacter());
    EXPECT_TRUE(early.IsLocalPlayer());
    EXPECT_TRUE(early.Motor()->IsEnabled());
    EXPECT_EQ(early.Motor()->GetController(), &early.GetController());
    EXPECT_EQ(early.GetPlayerCharacterType().State(), game::CharacterState::Standing);
    EXPECT_EQ(early.GetAnimator().GetCharacterState(), game::PlayerCharacterAnimator::StandingState);
    EXPECT_EQ(early.GetInventory().GetController(), w.Inventory(*early.GetUnitView()));
    w.Inventory(*early.GetUnitView())->Add(w.ModelOf(item));
    // The inventory was bound to the rig by Construct: adding an item that has a pose rigs the
    // hands at once.
    EXPECT_TRUE(w.Character(early).GetRig().IsRigged());
    // Subscriptions and notifications have to be two sides of one ControllerEvents object, or
    // listeners would wait on events raised elsewhere. The casts bring both to the same base type
    // so that the addresses can be compared.
    EXPECT_EQ(&early.GetControllerSubscriptions(),
              static_cast<game::IControllerSubscriptions*>(
                  &static_cast<game::ControllerEvents&>(early.GetControllerNotifications())));
    // The body's own mesh casts its shadow without blocking its own camera.
    auto* mesh = early.SkinCameraObstacles()[0].Get();
    EXPECT_FALSE(mesh->IsDrawn());
    EXPECT_TRUE(mesh->CastsShadows());
    early.ShowSkinCameraObstacles();
    EXPECT_TRUE(mesh->IsDrawn());
}

TEST_F(PlayerBody, AViewWithoutACharacterIsLocalAndIgnoresSkinCalls) {
    game::PlayerCharacterView& view = w.Body();
    EXPECT_FALSE(view.HasPlayerCharacter());
    EXPECT_TRUE(view.IsLocalPlayer());
    // Before a character exists this call must leave the mesh drawn, while asking for the
    // controller below throws instead of returning something unusable.
    view.HideSkinCameraObstacles();
    EXPECT_TRUE(view.SkinCameraObstacles()[0].Get()->IsDrawn());
    EXPECT_THROW(view.GetController(), engine::NullReferenceException);
    // Tearing down a body that was never constructed has to work as well, so the frame runs with
    // nothing bound.
    engine::Object::Destroy(&view.GetGameObject());
    w.Frame();
}

TEST_F(PlayerBody, ABodyMissingAPartItCannotWorkWithoutIsRefusedByName) {
    game::PlayerCharacterView& view = w.Body();
    view.swimmingReference = nullptr;
    // Caught by hand because the message matters too: it must name the object and the part. FAIL
    // returns from the test, so the last check runs only after a throw.
    try {
        view.Construct(*w.characters);
        FAIL() << "built without a swimming reference";
    } catch (const engine::NullReferenceException& e) {
        EXPECT_NE(std::string(e.what()).find("'Player' has no swimming reference"), std::string::npos)
            << e.what();
    }
    // The refused build must not leave a half-made character behind.
    EXPECT_FALSE(view.HasPlayerCharacter());
}

TEST_F(PlayerBody, DeathFromAnyStateIsDeadAndRevivalAlwaysLandsStanding) {
    // Water over x 2..10, deep enough for the swimming reference.
    harness::Box("Water", {6.0f, 1.0f, 0.0f}, {8.0f, 2.0f, 10.0f}, WaterLayer, true);
    game::PlayerCharacterView& view = Built();
    game::PlayerCharacterType& type = view.GetPlayerCharacterType();
    // Collects the values of changed integer animator parameters. Each comparison is with a whole
    // list of one entry, so passing through another state on the way would fail the test.
    std::vector<int32_t> states;
    auto recording = view.GetAnimator().OnIntParameterChangedEvent.Connect(
        [&](int32_t, int32_t state) { states.push_back(state); });
    // Taken while standing, before a case crouches, as the height that revival has to restore.
    const float standingHeight = view.Motor()->capsuleHeight;

    const struct {
        const char* name;
        Vector3 at;
        bool crouch;
        game::CharacterState before;
    } cases[] = {
        {"standing", {0.0f, 0.01f, 0.0f}, false, game::CharacterState::Standing},
        {"crouching", {0.0f, 0.01f, 0.0f}, true, game::CharacterState::Crouching},
        {"swimming", {6.0f, 0.01f, 0.0f}, false, game::CharacterState::Swimming},
    };
    for (const auto& c : cases) {
        view.Motor()->SetPosition(c.at);
        w.input.SetCrouchDown(c.crouch);
        w.Drive(view, 3);
        ASSERT_EQ(type.State(), c.before) << c.name;
        // Drops the changes made while reaching the starting state, so the list holds only what
        // Kill causes.
        states.clear();
        w.Presenter(view)->Kill();
        EXPECT_TRUE(type.IsDeadState()) << c.name;
        EXPECT_EQ(states, std::vector<int32_t>{game::PlayerCharacterAnimator::DeadState}) << c.name;
        // In the swimming case the body is still in the water during these frames, and in the
        // crouching case crouch has not been released; neither may pull it out of death.
        w.Drive(view, 2);
        EXPECT_TRUE(type.IsDeadState()) << c.name << ": a dead body stays dead";
        states.clear();
        w.Presenter(view)->Alive();
        EXPECT_TRUE(type.IsDefaultState()) << c.name;
        EXPECT_EQ(view.Motor()->capsuleHeight, standingHeight) << c.name;
        EXPECT_EQ(states, std::vector<int32_t>{game::PlayerCharacterAnimator::StandingState}) << c.name;
        // Releases crouch if this case pressed it and moves the body back to dry ground, so the
        // next case starts from standing.
        w.input.SetCrouchUp(c.crouch);
        view.Motor()->SetPosition({0.0f, 0.01f, 0.0f});
        w.Drive(view, 3);
    }
    // A revival while already standing enters standing again, and says so.
    ASSERT_EQ(type.State(), game::CharacterState::Standing);
    states.clear();
    // Called on the state type directly, without a death before it. The animator value does not
    // change, yet the entry has to be reported.
    type.OnAlive();
    EXPECT_EQ(states, std::vector<int32_t>{game::PlayerCharacterAnimator::StandingState});
}

TEST_F(PlayerBody, WalkingBackwardsShowsTheRunClassBecauseTheRatioIsToTheSprintSpeed) {
    game::PlayerCharacterView& view = Built();
    w.input.MoveAxisForward = -1.0f;
    w.Drive(view, 60);
    // Walking speed over sprint speed, 6 / 10, with a minus for backwards. That ratio falls in the
    // run class, so the animator gets -1.0 and not the walk value 0.4.
    EXPECT_NEAR(view.GetAnimator().GetVelocity().z, -0.6f, 0.02f);
    EXPECT_EQ(view.GetAnimator().GetMoveSpeedZ(), -1.0f);
    EXPECT_EQ(view.GetAnimator().GetMoveSpeedX(), 0.0f);
    EXPECT_TRUE(view.GetAnimator().IsRun());
    EXPECT_EQ(view.Animations()->GetFloat(game::PlayerCharacterAnimator::MoveSpeedZ), -1.0f);
    w.input.MoveAxisForward = 0.0f;
    w.Drive(view, 30);
    EXPECT_TRUE(view.GetAnimator().IsIdle());
    // A replica's values are shown as given.
    view.GetAnimator().SetMoveSpeedX(0.25f);
    EXPECT_EQ(view.GetAnimator().GetFloatParameters().at(game::PlayerCharacterAnimator::MoveSpeedX), 0.25f);
    EXPECT_EQ(view.Animations()->GetFloat(game::PlayerCharacterAnimator::MoveSpeedX), 0.25f);
}

TEST_F(PlayerBody, AStateWithoutASpeedReadsAsStillRatherThanNaN) {
    game::PlayerCharacterView& view = Built();
    game::PlayerCharacterAnimator& animator = view.GetAnimator();
    // The second argument is the maximum speed. Dividing by 0 would give infinity for 3 and 4 and
    // NaN for the middle 0. Ten updates of 0.05 s last well beyond the switch time, so a wrong
    // class would have shown by then.
    for (int i = 0; i < 10; ++i) animator.OnVelocityUpdated({3.0f, 0.0f, 4.0f}, 0.0f, 0.05f);
    EXPECT_EQ(animator.GetVelocity(), engine::vec::Zero);
    EXPECT_TRUE(animator.IsIdle());
    // Faster than the maximum is cut to length 1 as a whole.
    animator.OnVelocityUpdated({30.0f, 0.0f, 40.0f}, 10.0f, 0.05f);
    // (30, 0, 40) over 10 is (3, 0, 4), of length 5, and scaling it to length 1 gives (0.6, 0,
    // 0.8). Clamping each axis by itself would give (1, 0, 1) and bend the direction.
    ExpectNear(animator.GetVelocity(), {0.6f, 0.0f, 0.8f}, "clamped");
}

TEST_F(PlayerBody, TheFirstOfTwoPosesForOneItemKindIsKept) {
    game::PlayerCharacterView& view = w.Body();
    w.Pose(view, "pipe");
    w.Pose(view, "pipe");
    // Gives the second pose a different weight so that the result shows which one was used: 0.8
    // means the first, 0.3 would mean the second.
    view.rigSettings.rigs[1].bipedRig.weight = 0.3f;
    view.Construct(*w.characters);
    EXPECT_TRUE(w.log->Contains(engine::LogLevel::Warning,
                                "[CharacterRig] Two held-item poses for the kind 'pipe': the first is kept"));
    auto& pipe = w.ItemUnit("pipe");
    w.Frame();
    w.Inventory(*view.GetUnitView())->Add(w.ModelOf(pipe));
    EXPECT_FLOAT_EQ(view.Ik()->GetWeight(), 0.8f);
}

TEST_F(PlayerBody, TheLookDirectionTakesTheViewPitchOnly) {
    game::PlayerCharacterView& view = Built();
    // The direction points along +X and 45 degrees down, so it has a yaw of 90 degrees as well as
    // a pitch. The camera direction's local rotation may take over just the pitch.
    view.GetController().UpdatePlayerViewRotation(engine::vec::Normalized(Vector3{1.0f, -1.0f, 0.0f}));
    const Vector3 angles = quat::EulerAngles(view.CameraDirection()->GetLocalRotation());
    EXPECT_NEAR(angles.x, 45.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
}

TEST_F(PlayerBody, DestroyingTheBodyUnhooksItFromThePresenterAndTheInventory) {
    game::PlayerCharacterView& view = Built();
    auto& item = w.ItemUnit("pipe");
    w.Frame();
    // The presenter, the inventory and the game object are fetched now because the view can't be
    // asked once it is destroyed.
    auto presenter = w.Presenter(view);
    auto inventory = w.Inventory(*view.GetUnitView());
    engine::GameObject& body = view.GetGameObject();
    // Only the body component goes: the unit stays registered.
    engine::Object::Destroy(&view);
    w.Frame();
    // These calls raise the events the body listened to. Had it stayed connected, they would reach
    // a destroyed component.
    inventory->Add(w.ModelOf(item));
    presenter->Kill();
    presenter->Alive();
    EXPECT_TRUE(item.GetGameObject().ActiveSelf());
    engine::Object::Destroy(&body);
    w.Frame();
}

class HeldItems : public PlayerBody {
protected:
    // The poses come before Construct because the rig takes them from there. The pipe is held in
    // one hand, the radio in two, and the flashlight gets no pose on purpose.
    HeldItems() {
        view = &w.Body();
        w.Pose(*view, "pipe");
        w.Pose(*view, "radio", true);
        view->Construct(*w.characters);
        pipe = &w.ItemUnit("pipe");
        radio = &w.ItemUnit("radio");
        lamp = &w.ItemUnit("flashlight");
        w.Frame();
        inventory = w.Inventory(*view->GetUnitView());
    }
    game::CharacterRig& Rig() { return w.Character(*view).GetRig(); }
    engine::anim::HumanoidIK& Ik() { return *view->Ik(); }
    bool Shown(game::UnitView* item) { return item->GetGameObject().ActiveSelf(); }
    bool CollidersOn(game::UnitView* item) {
        return item->GetGameObject().GetComponent<engine::physics::BoxCollider>()->IsEnabled();
    }

public:
    // Public because the table in a later test forms pointers such as &HeldItems::pipe. For
    // protected members C++ does not allow that under the base class name, even inside a derived
    // test.
    game::PlayerCharacterView* view = nullptr;
    game::UnitView* pipe = nullptr;
    game::UnitView* radio = nullptr;
    game::UnitView* lamp = nullptr;
    std::shared_ptr<game::InventoryController> inventory;
};

TEST_F(HeldItems, TheItemInTheHandsIsShownAndRiggedAndStowedOnesAreHidden) {
    inventory->Add(w.ModelOf(*pipe));
    EXPECT_TRUE(Shown(pipe));
    // Colliders go off while the item is carried and come back when it is dropped.
    EXPECT_FALSE(CollidersOn(pipe));
    EXPECT_EQ(Rig().GetRiggedItem(), &pipe->GetTransform());
    EXPECT_FLOAT_EQ(Ik().GetWeight(), 0.8f);
    EXPECT_FLOAT_EQ(Ik().GetMaintainHeadRotationWeight(), 0.5f);
    const auto& effector = Ik().GetEffector(engine::anim::IKEffector::RightHand);
    EXPECT_EQ(effector.target.Get(), w.grip);
    EXPECT_FLOAT_EQ(effector.positionWeight, 1.0f);
    EXPECT_FLOAT_EQ(effector.rotationWeight, 0.5f);
    EXPECT_TRUE(effector.effectChildNodes);
    EXPECT_EQ(Ik().GetChain(engine::anim::IKChain::RightArm).bendGoal.Get(), w.otherHand);

    // Adding an item also makes it the current one, so the pipe is hidden although it stays in the
    // inventory.
    inventory->Add(w.ModelOf(*radio));
    EXPECT_FALSE(Shown(pipe));
    EXPECT_TRUE(Shown(radio));
    EXPECT_EQ(Rig().GetRiggedItem(), &radio->GetTransform());

    inventory->SetCurrentItem(w.ModelOf(*pipe));
    EXPECT_TRUE(Shown(pipe));
    EXPECT_FALSE(Shown(radio));
    EXPECT_EQ(Rig().GetRiggedItem(), &pipe->GetTransform());

    // Dropping the held item gives its colliders back and turns the rig off.
    inventory->Remove(w.ModelOf(*pipe));
    EXPECT_TRUE(Shown(pipe));
    EXPECT_TRUE(CollidersOn(pipe));
    EXPECT_FALSE(Rig().IsRigged());
    EXPECT_EQ(Ik().GetWeight(), 0.0f);
    // The target is cleared along with the weights, so the hand keeps no reference to the grip of
    // an item it no longer holds.
    EXPECT_EQ(Ik().GetEffector(engine::anim::IKEffector::RightHand).target.Get(), nullptr);
    EXPECT_EQ(Ik().GetEffector(engine::anim::IKEffector::RightHand).positionWeight, 0.0f);
    EXPECT_EQ(Ik().GetChain(engine::anim::IKChain::RightArm).weight, 0.0f);
}

TEST_F(HeldItems, RemovingAStowedItemLeavesTheHeldOneInTheHands) {
    inventory->Add(w.ModelOf(*radio));
    inventory->Add(w.ModelOf(*pipe));
    inventory->Remove(w.ModelOf(*radio));
    // A removed item goes back to the world visible and with colliders, even though it was hidden
    // a moment before. The hands and their rig must not react, since the pipe is the current item.
    EXPECT_TRUE(Shown(radio));
    EXPECT_TRUE(CollidersOn(radio));
    EXPECT_TRUE(Rig().IsRigged());
    EXPECT_EQ(Rig().GetRiggedItem(), &pipe->GetTransform());
    // The held item is still the one stowed by the next change.
    inventory->SetCurrentItem(nullptr);
    // A null current item empties the hands without dropping anything: the pipe is still in the
    // inventory, just hidden.
    EXPECT_FALSE(Shown(pipe));
    EXPECT_FALSE(Rig().IsRigged());
}

TEST_F(HeldItems, AKindWithoutAPoseIsHeldWithoutIkAndNotMovedWithTheHands) {
    inventory->Add(w.ModelOf(*lamp));
    EXPECT_TRUE(Shown(lamp));
    EXPECT_FALSE(Rig().IsRigged());
    EXPECT_EQ(Ik().GetWeight(), 0.0f);
    const Vector3 before = lamp->GetTransform().GetPosition();
    view->GetController().UpdatePlayerViewRotation(engine::vec::Forward);
    EXPECT_EQ(lamp->GetTransform().GetPosition(), before);
    // With no pose there is nothing to solve, so the view rotation may neither run the IK nor move
    // the item.
    EXPECT_EQ(Ik().GetSolveCount(), 0);
}

TEST_F(HeldItems, TheHeldItemFollowsTheHandsOncePerViewRotation) {
    // The hand starts turned to face +X; the solve then pulls it towards the grip.
    w.hand->SetRotation(quat::Euler(0.0f, 90.0f, 0.0f));
    const struct {
        const char* name;
        // A pointer to a member, because the table describes which field to use and the fixture
        // instance is supplied in the loop.
        game::UnitView* HeldItems::*item;
        bool twoHanded;
    } cases[] = {{"one hand", &HeldItems::pipe, false}, {"two hands", &HeldItems::radio, true}};
    for (const auto& c : cases) {
        // Empties the hands first, so the previous case's item does not stay in the inventory
        // beside the new one.
        inventory->RemoveAll();
        game::UnitView& held = *(this->*c.item);
        inventory->Add(w.ModelOf(held));
        const int64_t solves = Ik().GetSolveCount();
        view->GetController().UpdatePlayerViewRotation(engine::vec::Forward);
        EXPECT_EQ(Ik().GetSolveCount(), solves + 1) << c.name;
        // Hand and item are read after the update, so the expected place is based on the solved
        // hand. An item placed before the solve would be off by however far the solve moved the
        // hand.
        const engine::Transform& hand = *w.hand;
        const engine::Transform& item = held.GetTransform();
        // 0.1 forward of where the hand ended, in the hand's frame.
        ExpectNear(item.GetPosition(), hand.GetPosition() + hand.GetRotation() * Vector3{0.0f, 0.0f, 0.1f},
                   c.name);
        // One hand: the hand's own rotation; two hands: facing the other hand.
        const Vector3 facing = c.twoHanded
                                   ? engine::vec::Normalized(w.otherHand->GetPosition() - hand.GetPosition())
                                   : hand.GetRotation() * engine::vec::Forward;
        ExpectNear(item.GetRotation() * engine::vec::Forward, facing, c.name);
    }
}

class Flashlight : public HeldItems {
protected:
    bool BodyLight() { return light->IsShining(); }
    // Runs after the HeldItems constructor, so the body already exists and the light can be added
    // to its game object. The view's fields are set before its Construct call, which gets the
    // inventories and the database.
    void SetUp() override {
        light = &view->GetGameObject().AddComponent<engine::render::Light>();
        auto& flashlightView = view->GetGameObject().AddComponent<game::CharacterFlashlightView>();
        flashlightView.unitView = view->GetUnitView();
        flashlightView.flashlight = light;
        flashlightView.Construct(w.inventories, w.database);
        // A second unit of the flashlight kind, separate from lamp. Its switch is read from the
        // stats model, which lets a test turn it on or off wherever the item is.
        torch = &w.ItemUnit("flashlight");
        w.Frame();
        state = game::ContainerExtensions::GetState(w.ModelOf(*torch)->stats);
    }
    engine::render::Light* light = nullptr;
    game::UnitView* torch = nullptr;
    std::shared_ptr<game::BoolStatsModel> state;
};

TEST_F(Flashlight, AStowedSwitchedOnFlashlightLightsTheBody) {
    EXPECT_FALSE(BodyLight());
    inventory->Add(w.ModelOf(*torch));
    state->Change(true);
    EXPECT_FALSE(BodyLight()) << "a held flashlight shows its own light";
    inventory->Add(w.ModelOf(*pipe));
    // Lit because both conditions hold: the flashlight is switched on and it is not the item in
    // the hands. The next steps break one condition at a time.
    EXPECT_TRUE(BodyLight());
    inventory->SetCurrentItem(w.ModelOf(*torch));
    EXPECT_FALSE(BodyLight());
    inventory->SetCurrentItem(w.ModelOf(*pipe));
    EXPECT_TRUE(BodyLight());
    state->Change(false);
    EXPECT_FALSE(BodyLight()) << "switched off while stowed";
    state->Change(true);
    // Empty hands count as stowed too, so the body light has to come back on with both items still
    // in the inventory.
    inventory->SetCurrentItem(nullptr);
    EXPECT_TRUE(BodyLight());
    inventory->RemoveAll();
    // The flashlight is still switched on but no longer carried, so the body has nothing to shine
    // for.
    EXPECT_FALSE(BodyLight());
    EXPECT_FALSE(Rig().IsRigged());
}

}  // namespace
