/*
 * Builds player bodies and item units in code for tests of the body, its rig and its inventory.
 * PlayerWorld extends the Shelf world with a floor, controller data, an inventory service and a
 * character factory that share one unit service. A test calls Body, adds poses if it needs them,
 * constructs the view and then steps the world, usually through Drive, which hands over the input
 * before each frame. The lookup helpers read the unit and inventory services, so they work once
 * the units have registered there.
 */
#pragma once

#include <memory>
#include <string>

#include "../inventory/InventoryTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidIK.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "game/characters/inventory/CharacterFlashlightView.h"
#include "game/characters/inventory/CharacterInventory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/player/PlayerCharacterAnimator.h"
#include "game/characters/player/PlayerCharacterInputs.h"
#include "game/characters/player/PlayerCharacterSinglePlayer.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/characters/rig/CharacterRig.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "harness/PhysicsScene.h"

namespace playertest {

using engine::Vector3;

// A layer index; the controller data below needs it as a bit.
constexpr int32_t WaterLayer = 4;

// The parameters the player's animator drives, on a controller with one state.
inline std::shared_ptr<engine::anim::AnimatorController> PlayerController() {
    auto controller = std::make_shared<engine::anim::AnimatorController>();
    using Type = engine::anim::AnimatorParameterType;
    controller->parameters = {{"CharacterState", Type::Int},
                              {"MoveSpeedX", Type::Float},
                              {"MoveSpeedY", Type::Float},
                              {"MoveSpeedZ", Type::Float}};
    engine::anim::AnimatorState locomotion;
    locomotion.name = "Locomotion";
    controller->states.push_back(locomotion);
    // Called last, when the parameters and the state are in place.
    controller->Prepare();
    return controller;
}

// A unit world with a floor, an item catalogue, the inventory service and the single-player
// body factory; bodies are built in code the way the template lays them out.
struct PlayerWorld : inventory_test::Shelf {
    PlayerWorld() {
        harness::Floor();
        data = std::make_shared<game::CharacterControllerData>();
        // The same bit goes into the water mask and the trigger mask, so a volume on this layer
        // matches both.
        data->waterLayer = engine::physics::LayerBit(WaterLayer);
        data->triggerLayer = engine::physics::LayerBit(WaterLayer);
        inventories = std::make_shared<game::InventoryService>(inventoryServiceData, factory, service);
        // Gets the same unit and inventory services as the fixture, so characters and tests look
        // at the same presenters and controllers.
        characters = std::make_shared<game::PlayerCharacterSinglePlayerFactory>(service, inventories, nullptr,
                                                                                nullptr);
    }

    engine::Transform& Child(engine::GameObject& parent, const std::string& name, const Vector3& local) {
        engine::Transform& t = engine::GameObject::Create(name, &parent.GetTransform()).GetTransform();
        // Set after parenting, so the offset is measured from the parent wherever the body stands.
        t.SetLocalPosition(local);
        return t;
    }

    // The body's object with every part the view refers to; the view is not constructed yet.
    game::PlayerCharacterView& Body(const Vector3& position = {0.0f, 0.01f, 0.0f}) {
        engine::GameObject& root = harness::Object("Player", position);
        auto& motor = root.AddComponent<engine::motor::CharacterMotor>();
        // The motor is switched off while the body is put together, and nothing in this method
        // switches it on again.
        motor.SetEnabled(false);
        auto& unit = root.AddComponent<game::UnitView>();
        unit.data.asset = Data("player", game::CategoryFlag::Player);
        // The unit gets its service here, whereas the view is left to the caller, which leaves
        // room to add poses or change its parts first.
        unit.Construct(service);
        auto& view = root.AddComponent<game::PlayerCharacterView>();
        view.unitView = &unit;
        view.motor = &motor;
        view.data.asset = data;
        view.viewRoot = &Child(root, "ViewRoot", {0.0f, 0.0f, 0.0f});
        view.cameraDirection = &Child(root, "CameraDirection", {0.0f, 1.6f, 0.0f});
        view.swimmingReference = &Child(root, "SwimmingReference", {0.0f, 1.2f, 0.0f});
        engine::GameObject& skin = Child(root, "Skin", {0.0f, 0.0f, 0.0f}).GetGameObject();
        auto& animator = skin.AddComponent<engine::anim::Animator>();
        animator.SetController(PlayerController());
        view.animations = &animator;
        auto& mesh = skin.AddComponent<engine::render::SkinnedMeshRenderer>();
        view.skinCameraObstacles.emplace_back(&mesh);
        // These three fields are overwritten by each call, so with several bodies they belong to
        // the one built last.
        hand = &Child(root, "RightHand", {0.3f, 1.2f, 0.4f});
        otherHand = &Child(root, "LeftHand", {-0.3f, 1.2f, 0.4f});
        grip = &Child(root, "Grip", {0.3f, 1.3f, 0.5f});
        auto& ik = root.AddComponent<engine::anim::HumanoidIK>();
        ik.rightHand = hand;
        view.ik = &ik;
        return view;
    }

    // A pose for the item kind: the right hand pulled to the grip, the item 0.1 forward of the hand.
    void Pose(game::PlayerCharacterView& view, const std::string& typeId, bool twoHands = false) {
        // Body has to run first, because the points used here are null until then. Poses are
        // appended, so a second call for the same kind adds an entry and replaces nothing.
        game::CharacterRigItem item;
        item.unitData.asset = Data(typeId, game::CategoryFlag::Item);
        item.bipedRig.weight = 0.8f;
        item.bipedRig.maintainHeadRotation = 0.5f;
        item.bipedRig.effectors.push_back({engine::anim::IKEffector::RightHand, grip, 1.0f, 0.5f, true});
        item.bipedRig.chains.push_back({engine::anim::IKChain::RightArm, otherHand, 0.7f});
        item.itemRig.mainPoint = hand;
        // Left at its default for one-handed items, so the presence of a second point is what
        // tells the two kinds of pose apart.
        if (twoHands) item.itemRig.secondaryPoint = otherHand;
        item.itemRig.localPosition = {0.0f, 0.0f, 0.1f};
        view.rigSettings.rigs.push_back(item);
    }

    // An item unit of a catalogued kind (a flashlight carries its own light).
    game::UnitView& ItemUnit(const std::string& typeId) {
        // Follows the same rule as the catalogue in Shelf, where the flashlight is the one kind
        // with a subcategory.
        const auto subcategory =
            typeId == "flashlight" ? game::SubcategoryFlag::ItemFlashlight : game::SubcategoryFlag::None;
        game::UnitView& view = Spawn(Data(typeId, game::CategoryFlag::Item, subcategory), typeId);
        if (typeId == "flashlight") view.GetGameObject().AddComponent<engine::render::Light>();
        auto& box = view.GetGameObject().AddComponent<engine::physics::BoxCollider>();
        box.SetSize({0.2f, 0.2f, 0.2f});
        // Put about 7 m from the origin, where Body places the player by default, so a new item
        // does not touch the body until a test moves it.
        view.GetTransform().SetPosition({5.0f, 0.5f, 5.0f});
        return view;
    }

    std::shared_ptr<game::ItemModel> ModelOf(game::UnitView& item) {
        // The item has to be registered with the unit service, which for a spawned unit may take a
        // frame.
        return service->GetItems()->GetModel(item);
    }
    std::shared_ptr<game::InventoryController> Inventory(game::UnitView& player) {
        // Dereferences the result of Find directly, so the player must already have a controller;
        // step a frame after building the body before calling this.
        return *inventories->GetControllers().Find(&player);
    }
    std::shared_ptr<game::PlayerPresenter> Presenter(game::PlayerCharacterView& view) {
        return service->GetPlayers()->GetPresenter(*view.GetUnitView());
    }
    game::PlayerCharacterSinglePlayer& Character(game::PlayerCharacterView& view) {
        // The cast is unchecked and holds only for views constructed with the single-player
        // factory in characters.
        return static_cast<game::PlayerCharacterSinglePlayer&>(*view.GetPlayerCharacter());
    }

    // Hands this frame's input to the body, then runs the frame.
    void Drive(game::PlayerCharacterView& view, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            view.GetController().SetInputs(input);
            // The one-frame flags are cleared after each hand-over, while movement and held
            // buttons stay as they are. With a jump set before Drive(view, 3), the first of the
            // three frames is handed the press and the other two are not.
            input.SetJumpDown(false);
            input.SetCrouchDown(false);
            input.SetCrouchUp(false);
            Frame();
        }
    }

    std::shared_ptr<game::CharacterControllerData> data;
    std::shared_ptr<game::InventoryService> inventories;
    std::shared_ptr<game::PlayerCharacterSinglePlayerFactory> characters;
    // Kept between calls to Drive, so a test sets an axis once and clears it itself when the body
    // should stop.
    game::PlayerCharacterInputs input;
    // These transforms belong to the scene; they are null until Body runs and dangle once that
    // body is destroyed.
    engine::Transform* hand = nullptr;
    engine::Transform* otherHand = nullptr;
    engine::Transform* grip = nullptr;
};

}  // namespace playertest
