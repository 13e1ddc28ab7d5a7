/*
 * Drives a player body built from the game's own template through the test level and checks that
 * movement, animation, held items, sounds and the presenter agree. The Level fixture wires the
 * services by hand, puts them in a container and injects from it into whatever Spawn creates. A
 * test fills the shared input, calls Frame to move the world on, then reads the motor, the state
 * type or the sounds taken by Played. A frame lasts 0.02 s, so 50 frames make one second and the
 * expected distances follow from frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioSystem.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/render/Light.h"
#include "game/characters/inventory/CharacterFlashlightView.h"
#include "game/characters/inventory/CharacterInventory.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/motor/ClimbingState.h"
#include "game/characters/player/PlayerCharacterAnimator.h"
#include "game/characters/player/PlayerCharacterInputs.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/audio/AudioService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"
#include "game/core/reactions/SurfacesServiceData.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitFactories.h"
#include "game/core/units/UnitService.h"
#include "harness/GameHarness.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::Vector3;

// The test level with the body template injected the way a game scope injects its scene,
// over the real catalogues; one fixed step per frame.
struct Level : ::testing::Test {
    Level() : h(harness::PhysicsApp::OneStepPerFrame()) {
        h.StartRoot();
        auto& db = engine::AssetDatabase::Current();
        db.LoadSceneNow("scenes/TestLevel");
        reactions = std::make_shared<game::ReactionsService>(h.Resolve<game::AudioService>());
        surfaces = std::make_shared<game::SurfacesService>(
            reactions, db.LoadDataAsset<game::SurfacesServiceData>("data/SurfacesServiceData"));
        auto& runner = engine::GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        // The aliasing constructor shares the ownership the component already has while pointing
        // at the CoroutineView itself. Wrapping the raw pointer in a new shared_ptr would start a
        // second owner and delete the component twice.
        auto coroutines = std::make_shared<game::CoroutinesService>(
            std::shared_ptr<game::CoroutineView>(runner.shared_from_this(), &runner));
        units = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            db.LoadDataAsset<game::PlayerStatsData>("data/PlayerStatsData"));
        // One loaded asset goes to both the inventory database and the inventory service, so the
        // two work from the same data.
        auto inventoryData = db.LoadDataAsset<game::InventoryServiceData>("data/InventoryServiceData");
        database = std::make_shared<game::DatabaseService>(
            std::make_shared<game::UnitDatabaseService>(
                db.LoadDataAsset<game::UnitServiceData>("data/UnitServiceData")),
            std::make_shared<game::InventoryDatabaseService>(inventoryData),
            std::make_shared<game::BookDatabaseService>(
                db.LoadDataAsset<game::BookServiceData>("data/BookServiceData")));
        inventories = std::make_shared<game::InventoryService>(
            inventoryData, std::make_shared<game::InventoryFactory>(coroutines, database), units);
        engine::di::ContainerBuilder builder;
        builder.RegisterInstance(units);
        builder.RegisterInstance(inventories);
        builder.RegisterInstance(database);
        // Registered under the interface, so injection finds it as IPlayerCharacterFactory and not
        // by the concrete single player type.
        builder.RegisterInstance<game::IPlayerCharacterFactory>(
            std::make_shared<game::PlayerCharacterSinglePlayerFactory>(units, inventories, reactions,
                                                                       surfaces));
        container = builder.Build();

        // Spawn injects from the container, so this has to follow Build. Frame reads view, so view
        // has to be set before the first frame runs.
        engine::GameObject& body = Spawn("templates/PlayerBody", {0.0f, 0.01f, 0.0f});
        view = body.GetComponent<game::PlayerCharacterView>();
        Frame();
    }

    // Instantiates the template first and injects the new object second. The position is passed by
    // address, which is fine for a temporary argument because instantiation ends within this call.
    engine::GameObject& Spawn(const std::string& address, const Vector3& at) {
        auto source = engine::AssetDatabase::Current().LoadTemplate(address);
        engine::assets::InstantiateOptions options;
        options.position = &at;
        engine::GameObject& object = engine::assets::InstantiateTemplate(*source, options);
        container->InjectGameObject(object);
        return object;
    }

    // Hands over the input, steps the world, then turns the look direction. Jump, crouch and
    // interact are cleared after the first pass, so a press set by a test lasts one frame even in
    // Frame(60), while the move axes and sprint stay until the test changes them.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            view->GetController().SetInputs(input);
            input.SetJumpDown(false);
            input.SetCrouchDown(false);
            input.SetCrouchUp(false);
            input.SetInteract(false);
            h.app.Step();
            // Comes after the step because this call also poses the hands and the held item, which
            // should start from where the body ended up.
            view->GetController().UpdatePlayerViewRotation(input.ViewRotation * engine::vec::Forward);
        }
    }

    // The clips played since the last call, in order.
    std::vector<std::string> Played() {
        // Reading empties the record, so each call covers the time since the previous one. Calling
        // it and ignoring the result is how tests throw away sounds they don't want to count.
        auto& audio = engine::audio::AudioSystem::Of(h.app);
        std::vector<std::string> names;
        for (const auto& record : audio.Records())
            names.push_back(record.clip ? record.clip->GetName() : "?");
        audio.Clear();
        return names;
    }
    int Count(const std::vector<std::string>& played, const std::string& clip) {
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }
    // Turns the input and the motor together so the next frame does not steer the body back to an
    // old heading. It then runs one frame and drops the sounds that made. The move axes are not
    // reset: a body still told to walk takes its first step here.
    void Place(const Vector3& at, float yaw = 0.0f) {
        input.ViewRotation = engine::quat::Euler(0.0f, yaw, 0.0f);
        view->Motor()->SetPositionAndRotation(at, input.ViewRotation);
        Frame();
        Played();
    }

    Vector3 Position() const { return view->Motor()->TransientPosition(); }
    game::PlayerCharacterType& Type() const { return view->GetPlayerCharacterType(); }
    int32_t AnimatorState() const {
        return view->Animations()->GetInteger(game::PlayerCharacterAnimator::CharacterState);
    }
    std::shared_ptr<game::PlayerPresenter> Presenter() const {
        return units->GetPlayers()->GetPresenter(*view->GetUnitView());
    }

    // Declared first and so destroyed last: the services and the container below let go of their
    // objects while the harness still exists.
    harness::GameHarness h;
    std::shared_ptr<game::ReactionsService> reactions;
    std::shared_ptr<game::SurfacesService> surfaces;
    std::shared_ptr<game::UnitService> units;
    std::shared_ptr<game::DatabaseService> database;
    std::shared_ptr<game::InventoryService> inventories;
    std::shared_ptr<engine::di::Container> container;
    // Not owned; the spawned game object holds the component.
    game::PlayerCharacterView* view = nullptr;
    game::PlayerCharacterInputs input;
};

TEST_F(Level, TheTemplateBodyWalksSprintsCrouchesJumpsAndClimbsTheStep) {
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasPlayerCharacter());
    EXPECT_TRUE(view->Motor()->IsEnabled());
    EXPECT_TRUE(units->GetPlayers()->ContainsPresenter(view->GetUnitView()));
    EXPECT_EQ(view->GetInventory().GetController(), *inventories->GetControllers().Find(view->GetUnitView()));

    // Walk forward (towards the step at z 7..9) for one second.
    input.MoveAxisForward = 1.0f;
    const Vector3 start = Position();
    Frame(50);
    const float walked = Position().z - start.z;
    // One second at 6 m/s gives at most about 6 m; the lower bound leaves room for getting up to
    // speed.
    EXPECT_GT(walked, 5.0f);
    EXPECT_LT(walked, 6.1f);
    EXPECT_EQ(view->GetAnimator().GetMoveSpeedZ(), 1.0f) << "walking at 6 of 10 shows the run value";
    Frame(20);
    // Another 20 frames add up to 2.4 m, which puts z between about 7.4 and 8.5, on top of the
    // step. The motor rests a skin width above the surface, hence the added term.
    EXPECT_NEAR(Position().y, 0.3f + engine::motor::CharacterMotor::SkinWidth, 0.05f) << "up the step";

    // Sprint back.
    input.MoveAxisForward = -1.0f;
    input.SetSprintHeld(true);
    // These frames use up the turnaround, so the distance measured next is at full speed. 25
    // frames at 10 m/s cover 5 m, while walking would cover 3 m and miss the 4.5 m bound.
    Frame(10);
    const float before = Position().z;
    Frame(25);
    EXPECT_LT(Position().z, before - 4.5f);
    EXPECT_TRUE(Type().IsSprintingState());
    input.SetSprintHeld(false);
    input.MoveAxisForward = 0.0f;
    Frame(20);

    // Crouch and stand.
    input.SetCrouchDown(true);
    Frame(2);
    EXPECT_EQ(Type().State(), game::CharacterState::Crouching);
    EXPECT_EQ(AnimatorState(), game::PlayerCharacterAnimator::CrouchingState);
    input.SetCrouchUp(true);
    Frame(5);
    EXPECT_EQ(Type().State(), game::CharacterState::Standing);

    // Jump.
    const float ground = Position().y;
    input.SetJumpDown(true);
    // 0.16 s after the press the body is still well off the ground; the 60 frames that follow
    // leave time to come down again.
    Frame(8);
    EXPECT_GT(Position().y, ground + 0.5f);
    Frame(60);
    EXPECT_NEAR(Position().y, ground, 0.05f);
}

TEST_F(Level, TheTemplateBodySwimsDiesInTheWaterAndRevivesStanding) {
    // The water spans x 8..16.
    view->Motor()->SetPosition({12.0f, 0.01f, 0.0f});
    Frame(2);
    EXPECT_TRUE(Type().IsSwimmingState());
    EXPECT_EQ(AnimatorState(), game::PlayerCharacterAnimator::SwimmingState);
    EXPECT_EQ(Type().GetWater()->GetName(), "Water");

    // No frame runs between Kill and the checks, nor between Alive and its own: the presenter has
    // to change the state and the animator within the call, even with the body still in the water.
    Presenter()->Kill();
    EXPECT_TRUE(Type().IsDeadState());
    EXPECT_EQ(AnimatorState(), game::PlayerCharacterAnimator::DeadState);
    Presenter()->Alive();
    EXPECT_TRUE(Type().IsDefaultState());
    // Revival has to restore the full standing capsule, whatever state the body died in.
    EXPECT_EQ(view->Motor()->capsuleHeight, 1.8f);

    // Out of the water it stays standing.
    view->Motor()->SetPosition({0.0f, 0.01f, 0.0f});
    Frame(3);
    EXPECT_EQ(Type().State(), game::CharacterState::Standing);
}

TEST_F(Level, ACarriedItemSitsInTheHandsAndAStowedLitFlashlightLightsTheBody) {
    engine::GameObject& torch = Spawn("templates/items/Flashlight", {3.0f, 0.5f, 3.0f});
    engine::GameObject& pipe = Spawn("templates/items/CopperPipe", {4.0f, 0.5f, 3.0f});
    Frame();
    auto items = units->GetItems();
    auto torchModel = items->GetModel(*torch.GetComponent<game::UnitView>());
    auto pipeModel = items->GetModel(*pipe.GetComponent<game::UnitView>());
    auto inventory = view->GetInventory().GetController();
    auto* bodyLight = view->GetGameObject().GetComponent<game::CharacterFlashlightView>()->GetFlashlight();
    ASSERT_NE(bodyLight, nullptr);

    inventory->Add(torchModel);
    // Switches the flashlight on through its stats model. It is in the hands at this point, so the
    // body's own light has to stay dark.
    game::ContainerExtensions::GetState(torchModel->stats)->Change(true);
    Frame();
    engine::Transform* hand = view->Ik()->rightHand.Get();
    EXPECT_LT(engine::vec::Distance(torch.GetTransform().GetPosition(), hand->GetPosition()), 0.1f);
    EXPECT_FALSE(bodyLight->IsShining());

    // Adding a second item makes it the current one and stows the flashlight, which stays switched
    // on. Its light then has to come from the body, because the item itself is hidden.
    inventory->Add(pipeModel);
    Frame();
    EXPECT_FALSE(torch.ActiveSelf()) << "the stowed flashlight is hidden";
    EXPECT_TRUE(pipe.ActiveSelf());
    EXPECT_LT(engine::vec::Distance(pipe.GetTransform().GetPosition(), hand->GetPosition()), 0.15f);
    EXPECT_TRUE(bodyLight->IsShining());

    // Dropping everything puts the light out and shows the flashlight again at once, without a
    // frame in between.
    inventory->RemoveAll();
    EXPECT_FALSE(bodyLight->IsShining());
    EXPECT_TRUE(torch.ActiveSelf());
}

TEST_F(Level, FootstepsFollowTheDistanceWalkedAndTheSurfaceUnderfoot) {
    Place({-5.0f, 0.01f, -20.0f});
    // Four seconds at walking speed along the concrete floor: 24 m, a step every 1.8 m.
    input.MoveAxisForward = 1.0f;
    Frame(200);
    const std::vector<std::string> walked = Played();
    // The two concrete clips are summed because the test does not fix which variant plays. 24 m at
    // 1.8 m a step gives 13, and one either way allows for the start.
    const int steps = Count(walked, "StepConcrete_0") + Count(walked, "StepConcrete_1");
    EXPECT_GE(steps, 12);
    EXPECT_LE(steps, 14);
    EXPECT_EQ(static_cast<int>(walked.size()), steps) << "nothing but footsteps";
    // Along the metal step: its own sound.
    Place({-3.5f, 0.31f, 8.0f}, 90.0f);
    // The forward axis is still held and the yaw of 90 degrees points it along +X, so the body
    // walks at most 7.2 m in these 60 frames, keeping z at 8 on the step.
    Frame(60);
    const std::vector<std::string> onStep = Played();
    EXPECT_GE(Count(onStep, "StepMetal_0") + Count(onStep, "StepMetal_1"), 1);
    input.MoveAxisForward = 0.0f;
    // The body gets 0.6 s to come to rest, and any last step is thrown away before the two silent
    // seconds are measured.
    Frame(30);
    Played();
    Frame(100);
    EXPECT_TRUE(Played().empty()) << "standing still makes no steps";
}

TEST_F(Level, JumpsLandingsAndSplashesSoundBySurface) {
    Place({-4.0f, 0.01f, -4.0f});
    input.SetJumpDown(true);
    Frame(60);
    // Compares the whole list, so the order counts and an extra footstep or second landing would
    // fail.
    EXPECT_EQ(Played(), (std::vector<std::string>{"Jump_0", "Landing_0"}));
    // A drop of 0.3 m from the step lasts less than the minimum fall time: silent.
    Place({0.0f, 0.31f, 8.5f});
    input.MoveAxisForward = 1.0f;
    // Half a second covers up to 3 m from z 8.5, enough to pass the edge at z 9 and reach the
    // floor.
    Frame(25);
    input.MoveAxisForward = 0.0f;
    Frame(20);
    EXPECT_GT(Position().z, 9.5f) << "off the step";
    EXPECT_NEAR(Position().y, 0.01f, 0.02f);
    EXPECT_EQ(Count(Played(), "Landing_0"), 0);
    // Into the water.
    Place({7.0f, 0.01f, 0.0f}, 90.0f);
    input.MoveAxisForward = 1.0f;
    // At most 4.8 m from x 7, so the body enters the water at x 8 and is still inside it. Swimming
    // on must not repeat the splash.
    Frame(40);
    EXPECT_TRUE(Type().IsSwimmingState());
    EXPECT_EQ(Count(Played(), "Splash_0"), 1);
}

TEST_F(Level, HurtSoundsKeepTheirCooldownAndDeathAndRevivalHaveTheirOwn) {
    auto presenter = Presenter();
    presenter->Damage(nullptr, 1.0f);
    // The second hit comes 0.2 s after the first and must stay silent. The third comes 1 s after
    // the second and 1.2 s after the first, and has to be heard.
    Frame(10);
    presenter->Damage(nullptr, 1.0f);
    EXPECT_EQ(Played(), std::vector<std::string>{"Hurt_0"});
    Frame(50);
    presenter->Damage(nullptr, 1.0f);
    EXPECT_EQ(Played(), std::vector<std::string>{"Hurt_0"}) << "one second later";
    Frame(50);
    presenter->Kill();
    presenter->Alive();
    const std::vector<std::string> played = Played();
    // Counts by name instead of comparing the list, so the check does not depend on what else
    // sounded. Death and revival follow each other without a frame, and neither may swallow the
    // other's sound.
    EXPECT_EQ(Count(played, "Death_0"), 1);
    EXPECT_EQ(Count(played, "Alive_0"), 1);
}

TEST_F(Level, TheBodyClimbsTheLadderThroughItsPhasesAndDiesOnIt) {
    game::ClimbingState& climbing = view->GetPlayerCharacterType().GetClimbingState();
    // In front of the ladder, facing it.
    Place({0.0f, 0.01f, -7.0f}, 180.0f);
    // The press lasts one frame. After it the body is already in the climbing state but still
    // moving to the ladder; 15 frames later it can climb.
    input.SetInteract(true);
    Frame();
    ASSERT_TRUE(Type().IsClimbingState());
    EXPECT_EQ(climbing.GetLadderState(), game::LadderClimbingState::Anchoring);
    EXPECT_EQ(AnimatorState(), game::PlayerCharacterAnimator::ClimbingState);
    EXPECT_EQ(Type().GetLadder()->GetGameObject().GetName(), "Ladder");
    Frame(15);
    EXPECT_EQ(climbing.GetLadderState(), game::LadderClimbingState::Climbing);
    input.MoveAxisForward = 1.0f;
    int frames = 0;
    // Runs until the body leaves the ladder by itself. The limit of 300 frames, or 6 s, ends the
    // loop if it never does, and the state check below then fails.
    while (frames < 300 && Type().IsClimbingState()) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(Type().IsDefaultState());
    EXPECT_NEAR(Position().y, 3.51f, 0.05f) << "left at the top";
    EXPECT_NEAR(Position().z, -9.5f, 0.05f);
    EXPECT_GE(Count(Played(), "LadderStep_0"), 2);

    // Back down and onto the ladder again, then die on it: revival stands on the ground.
    input.MoveAxisForward = 0.0f;
    // The forward axis was released first because Place runs a frame with the current input. The
    // 20 frames after the press go beyond the 16 that reached the climbing phase above.
    Place({0.0f, 0.01f, -7.0f}, 180.0f);
    input.SetInteract(true);
    Frame(20);
    ASSERT_TRUE(Type().IsClimbingState());
    Presenter()->Kill();
    EXPECT_TRUE(Type().IsDeadState());
    Presenter()->Alive();
    EXPECT_TRUE(Type().IsDefaultState());
    // Without a new press the revived body must not take hold of the ladder again, so it falls
    // back to the floor height.
    Frame(40);
    EXPECT_TRUE(Type().IsDefaultState());
    EXPECT_NEAR(Position().y, 0.01f, 0.05f);
}

TEST_F(Level, TheBodyRidesTheMovingPlatform) {
    // The platform goes 6 m along +X in 3 s and back.
    Place({-10.0f, 0.31f, -10.0f});
    // Read after Place has run its frame, so the ride is measured from a body already standing on
    // the platform.
    const float start = Position().x;
    Frame(50);
    // 6 m in 3 s is 2 m/s, so one second carries the body 2 m with no input at all. The measured
    // second lies within the outward leg, before the platform turns back.
    EXPECT_NEAR(Position().x - start, 2.0f, 0.2f);
    EXPECT_NEAR(Position().y, 0.31f, 0.03f);
}

}  // namespace
