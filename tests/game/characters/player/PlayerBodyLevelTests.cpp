#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/render/Light.h"
#include "game/characters/inventory/CharacterFlashlightView.h"
#include "game/characters/inventory/CharacterInventory.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/player/PlayerCharacterAnimator.h"
#include "game/characters/player/PlayerCharacterInputs.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/presenters/PlayerPresenter.h"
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
        auto& db = engine::AssetDatabase::Current();
        db.LoadSceneNow("scenes/TestLevel");
        auto& runner = engine::GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        auto coroutines = std::make_shared<game::CoroutinesService>(
            std::shared_ptr<game::CoroutineView>(runner.shared_from_this(), &runner));
        units = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            db.LoadDataAsset<game::PlayerStatsData>("data/PlayerStatsData"));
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
        builder.RegisterInstance<game::IPlayerCharacterFactory>(
            std::make_shared<game::PlayerCharacterSinglePlayerFactory>(units, inventories, nullptr, nullptr));
        container = builder.Build();

        engine::GameObject& body = Spawn("templates/PlayerBody", {0.0f, 0.01f, 0.0f});
        view = body.GetComponent<game::PlayerCharacterView>();
        Frame();
    }

    engine::GameObject& Spawn(const std::string& address, const Vector3& at) {
        auto source = engine::AssetDatabase::Current().LoadTemplate(address);
        engine::assets::InstantiateOptions options;
        options.position = &at;
        engine::GameObject& object = engine::assets::InstantiateTemplate(*source, options);
        container->InjectGameObject(object);
        return object;
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            view->GetController().SetInputs(input);
            input.SetJumpDown(false);
            input.SetCrouchDown(false);
            input.SetCrouchUp(false);
            h.app.Step();
            view->GetController().UpdatePlayerViewRotation(input.ViewRotation * engine::vec::Forward);
        }
    }

    Vector3 Position() const { return view->Motor()->TransientPosition(); }
    game::PlayerCharacterType& Type() const { return view->GetPlayerCharacterType(); }
    int32_t AnimatorState() const {
        return view->Animations()->GetInteger(game::PlayerCharacterAnimator::CharacterState);
    }
    std::shared_ptr<game::PlayerPresenter> Presenter() const {
        return units->GetPlayers()->GetPresenter(*view->GetUnitView());
    }

    harness::GameHarness h;
    std::shared_ptr<game::UnitService> units;
    std::shared_ptr<game::DatabaseService> database;
    std::shared_ptr<game::InventoryService> inventories;
    std::shared_ptr<engine::di::Container> container;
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
    EXPECT_GT(walked, 5.0f);
    EXPECT_LT(walked, 6.1f);
    EXPECT_EQ(view->GetAnimator().GetMoveSpeedZ(), 1.0f) << "walking at 6 of 10 shows the run value";
    Frame(20);
    EXPECT_NEAR(Position().y, 0.3f + engine::motor::CharacterMotor::SkinWidth, 0.05f) << "up the step";

    // Sprint back.
    input.MoveAxisForward = -1.0f;
    input.SetSprintHeld(true);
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

    Presenter()->Kill();
    EXPECT_TRUE(Type().IsDeadState());
    EXPECT_EQ(AnimatorState(), game::PlayerCharacterAnimator::DeadState);
    Presenter()->Alive();
    EXPECT_TRUE(Type().IsDefaultState());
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
    game::ContainerExtensions::GetState(torchModel->stats)->Change(true);
    Frame();
    engine::Transform* hand = view->Ik()->rightHand.Get();
    EXPECT_LT(engine::vec::Distance(torch.GetTransform().GetPosition(), hand->GetPosition()), 0.1f);
    EXPECT_FALSE(bodyLight->IsShining());

    inventory->Add(pipeModel);
    Frame();
    EXPECT_FALSE(torch.ActiveSelf()) << "the stowed flashlight is hidden";
    EXPECT_TRUE(pipe.ActiveSelf());
    EXPECT_LT(engine::vec::Distance(pipe.GetTransform().GetPosition(), hand->GetPosition()), 0.15f);
    EXPECT_TRUE(bodyLight->IsShining());

    inventory->RemoveAll();
    EXPECT_FALSE(bodyLight->IsShining());
    EXPECT_TRUE(torch.ActiveSelf());
}

}  // namespace
