/*
 * Tests the local player's control from raw key and touch events through to body movement, camera,
 * interaction ray and listener messages. The Control fixture loads the test level, builds the
 * services by hand, instantiates the body template and lets the container inject it. The body
 * registers in the first frame, after which the control is made and started; from then on two
 * frame hooks drive it. Tests feed input, step frames of 0.02 s and compare the motor pose, the
 * camera angles and the input the control has read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/di/ContainerBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Object.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/camera/KPlayerInteractionRaycast.h"
#include "game/characters/input/InputMaster.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/player/KPlayer.h"
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/settings/SettingsService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitFactories.h"
#include "game/core/units/UnitService.h"
#include "harness/GameHarness.h"
#include "harness/Journal.h"
#include "harness/PhysicsScene.h"

namespace {

using engine::Vector3;
using engine::input::Key;
namespace quat = engine::quat;
namespace vec = engine::vec;

// A layer index, not a mask: the box in the scene takes it as it is, while the ray's data needs it
// turned into a bit.
constexpr int32_t kItemLayer = 9;

// Journals what a listener of the control hears.
struct Listener final : game::ILocalPlayerListener {
    explicit Listener(harness::Journal& j) : journal(j) {}
    void OnLocalPlayerInventoryRegistered(const std::shared_ptr<game::InventoryController>&) override {
        journal.Add("inventory registered");
    }
    void OnLocalPlayerInventoryUnregistered(const std::shared_ptr<game::InventoryController>&) override {
        journal.Add("inventory unregistered");
    }
    void OnLocalPlayerPresenterRegistered(const std::shared_ptr<game::PlayerPresenter>&) override {
        journal.Add("presenter registered");
    }
    void OnLocalPlayerPresenterUnregistered(const std::shared_ptr<game::PlayerPresenter>&) override {
        journal.Add("presenter unregistered");
    }
    // Held by reference, so the journal has to outlive the listener; tests declare it first.
    harness::Journal& journal;
};

// The test level with the body template, the real input actions, a camera rig and the
// player control driven in the frame's post-tick and post-late tick, as the game scope does;
// one fixed step per frame of 0.02 s.
struct Control : ::testing::Test {
    Control() : h(harness::PhysicsApp::OneStepPerFrame()) {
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
        auto database = std::make_shared<game::DatabaseService>(
            std::make_shared<game::UnitDatabaseService>(
                db.LoadDataAsset<game::UnitServiceData>("data/UnitServiceData")),
            std::make_shared<game::InventoryDatabaseService>(inventoryData),
            std::make_shared<game::BookDatabaseService>(
                db.LoadDataAsset<game::BookServiceData>("data/BookServiceData")));
        inventories = std::make_shared<game::InventoryService>(
            inventoryData, std::make_shared<game::InventoryFactory>(coroutines, database), units);
        // This container serves the injection in Body. The control is not resolved from it but
        // gets its parts directly in Make.
        engine::di::ContainerBuilder builder;
        builder.RegisterInstance(units);
        builder.RegisterInstance(inventories);
        builder.RegisterInstance(database);
        // Registered under the interface, so whatever asks for a character factory receives the
        // single-player one, working on the same units and inventories as the tests.
        builder.RegisterInstance<game::IPlayerCharacterFactory>(
            std::make_shared<game::PlayerCharacterSinglePlayerFactory>(units, inventories, nullptr, nullptr));
        container = builder.Build();

        input = std::make_shared<game::InputMaster>();
        settings = std::make_shared<game::SettingsService>(std::make_shared<game::SettingsServiceData>());
        raycastData = std::make_shared<game::PlayerRaycastData>();
        // Restricts the ray to the item layer, so the level's geometry and the body on other
        // layers are not candidates.
        raycastData->layers = static_cast<int32_t>(engine::physics::LayerBit(kItemLayer));
        raycast = std::make_shared<game::KPlayerInteractionRaycast>(raycastData);
        auto& rig = engine::GameObject::Create("PlayerCamera").AddComponent<game::KPlayerCamera>();
        // Shares the component's existing ownership instead of starting a second one, as with the
        // coroutine runner above.
        camera = std::shared_ptr<game::KPlayerCamera>(rig.shared_from_this(), &rig);

        // Has to come after the container is built, because Body injects the new object from it.
        view = &Body({0.0f, 0.01f, 0.0f});
        // The hooks are added before the control exists, and a frame runs in between, hence the
        // null check in both.
        h.app.AddPhaseHook(engine::FramePhase::PostTick, [this] {
            if (control) control->PostTick();
        });
        h.app.AddPhaseHook(engine::FramePhase::PostLateTick, [this] {
            if (control) control->PostLateTick();
        });
        // The body registers in its first frame, before the control exists, as in a game scene.
        Frame();
        control = Make(*view);
        control->Start();
    }
    ~Control() override {
        // Runs before the members go away, so the control lets go while the camera, the services
        // and the application still exist. Members are then destroyed in reverse order, the
        // control first and the harness last.
        if (control) control->Dispose();
    }

    game::PlayerCharacterView& Body(const Vector3& at) {
        auto source = engine::AssetDatabase::Current().LoadTemplate("templates/PlayerBody");
        engine::assets::InstantiateOptions options;
        // Points at the caller's argument, which is enough because the options are used only
        // within this call.
        options.position = &at;
        engine::GameObject& object = engine::assets::InstantiateTemplate(*source, options);
        container->InjectGameObject(object);
        return *object.GetComponent<game::PlayerCharacterView>();
    }
    std::shared_ptr<game::KPlayer> Make(game::PlayerCharacterView& body) {
        return std::make_shared<game::KPlayer>(
            input, inventories, units, camera,
            std::shared_ptr<game::PlayerCharacterView>(body.shared_from_this(), &body), raycast, settings);
    }

    void Frame(int frames = 1) { h.app.StepFrames(frames); }
    engine::input::Keyboard& Keys() { return engine::input::InputSystem::Of(h.app).GetKeyboard(); }
    engine::input::Touchscreen& Screen() { return engine::input::InputSystem::Of(h.app).GetTouchscreen(); }
    // Reads the motor's own simulated pose and not the object's transform, so the value is that of
    // the latest step.
    Vector3 Position() const { return view->Motor()->TransientPosition(); }
    std::shared_ptr<game::PlayerPresenter> Presenter() const {
        return units->GetPlayers()->GetPresenter(*view->GetUnitView());
    }
    // Heading in degrees around the up axis, from -180 to 180, with 0 along +z and 90 along +x.
    // The vertical part is dropped first, so a pitched camera and a level body can be compared.
    static float Yaw(const Vector3& direction) {
        return vec::SignedAngle(vec::Forward, vec::ProjectOnPlane(direction, vec::Up), vec::Up);
    }
    float CameraYaw() const { return Yaw(quat::Forward(camera->GetTransform().GetRotation())); }
    float BodyYaw() const { return Yaw(quat::Forward(view->Motor()->TransientRotation())); }

    // Declared first so that it is destroyed last, after the objects that live in its application.
    harness::GameHarness h;
    std::shared_ptr<game::UnitService> units;
    std::shared_ptr<game::InventoryService> inventories;
    std::shared_ptr<engine::di::Container> container;
    std::shared_ptr<game::InputMaster> input;
    std::shared_ptr<game::SettingsService> settings;
    std::shared_ptr<game::PlayerRaycastData> raycastData;
    std::shared_ptr<game::KPlayerInteractionRaycast> raycast;
    std::shared_ptr<game::KPlayerCamera> camera;
    // Points into the scene, which owns the component, so it must not be used once the body has
    // been destroyed.
    game::PlayerCharacterView* view = nullptr;
    std::shared_ptr<game::KPlayer> control;
};

TEST_F(Control, KeysMoveTheBodyAndATouchDragTurnsItWithinTheCameraLimit) {
    ASSERT_TRUE(control->GetPlayerPresenter());
    Keys().Press(Key::W);
    // 30 frames are 0.6 s of walking, and the five after the release let the body slow down before
    // its position is read.
    Frame(30);
    Keys().Release(Key::W);
    Frame(5);
    EXPECT_GT(Position().z, 2.0f);
    EXPECT_NEAR(Position().x, 0.0f, 0.01f);
    // The camera stands at the body's follow point.
    EXPECT_NEAR(vec::Distance(camera->GetTransform().GetPosition(), view->CameraFollow()->GetPosition()),
                0.0f, 0.01f);

    // Drag to the right on the right half of the screen: the view turns, never more than the
    // camera's limit ahead of the body, and the body turns after it.
    Screen().BeginTouch(1, {1800, 500});
    // The touch gets a frame of its own before it moves, so the following moves count as a drag
    // from a known start.
    Frame();
    float x = 1800;
    const auto aheadOfBody = [&] {
        // Signed shortest turn from the body's follow direction to the camera, positive when the
        // camera is further to the right. Going through DeltaAngle keeps it right across the jump
        // from 180 to -180.
        return engine::Mathf::DeltaAngle(Yaw(quat::Forward(view->CameraFollow()->GetRotation())),
                                         CameraYaw());
    };
    float farthest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        // Eight moves of 60 px take the finger from 1800 to 2280. In the other 22 frames it rests,
        // and the limit has to hold while the body catches up too.
        if (i < 8) x += 60;
        Screen().MoveTouch(1, {x, 500});
        Frame();
        farthest = std::max(farthest, aheadOfBody());
        EXPECT_LE(aheadOfBody(), 40.01f) << i;
    }
    Screen().EndTouch(1);
    Frame(40);
    // Shows that the view really ran ahead of the body; without this the limit check in the loop
    // could pass with nothing turning.
    EXPECT_GT(farthest, 5.0f);
    EXPECT_GT(CameraYaw(), 60.0f);
    // The upper bound stays short of 180, where the heading would flip its sign and the comparison
    // would lose its meaning.
    EXPECT_LT(CameraYaw(), 170.0f);
    // After 40 frames without a finger on the screen the body has caught up, so both headings
    // agree to within a degree.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(BodyYaw(), CameraYaw()), 0.0f, 1.0f);

    // Walking now follows the new heading.
    const Vector3 before = Position();
    Keys().Press(Key::W);
    Frame(20);
    const Vector3 walked = Position() - before;
    // Takes the heading from the distance covered and not from the body's facing, so it proves the
    // direction of the walk itself.
    EXPECT_NEAR(Yaw(walked), CameraYaw(), 2.0f);
}

TEST_F(Control, ButtonsAreReadInExactlyTheFrameTheyGoDownAndUp) {
    std::vector<std::string> frames;
    // Writes the buttons read in the latest frame as one string. The closing bar is there in any
    // case, so a frame with nothing pressed reads "|".
    const auto record = [&] {
        const game::PlayerCharacterInputs& in = control->GetInputs();
        frames.push_back(std::string(in.JumpDown() ? "jumpDown " : "") + (in.JumpHeld() ? "jumpHeld " : "") +
                         (in.CrouchDown() ? "crouchDown " : "") + (in.CrouchUp() ? "crouchUp " : "") +
                         (in.CrouchHeld() ? "crouchHeld " : "") + (in.Interact() ? "interact " : "") + "|");
    };
    // Crouch pressed and released between two frames, interact tapped, jump held for two.
    Keys().Press(Key::C);
    // Both edges fall before the next frame, so that frame must report crouch down and crouch up
    // together, yet not held, as the key is already up.
    Keys().Release(Key::C);
    Keys().Press(Key::E);
    Keys().Press(Key::Space);
    Frame();
    record();
    Keys().Release(Key::E);
    Frame();
    record();
    Keys().Release(Key::Space);
    Frame();
    record();
    Frame();
    record();
    // Jump is down only in the first frame but held in the first two. The release of jump has no
    // word of its own, so the third frame is already blank, and the fourth shows that nothing
    // lingers.
    EXPECT_EQ(frames, (std::vector<std::string>{"jumpDown jumpHeld crouchDown crouchUp interact |",
                                                "jumpHeld |", "|", "|"}));
}

TEST_F(Control, SprintIsRefusedAtMinimumStaminaWhileStandingStillCountsAsUse) {
    auto stats = Presenter()->Model;
    auto useStamina = game::ContainerExtensions::GetUseStamina(stats->stats);
    int flips = 0;
    // Counts changes as well as reading the value, so a flag that switches off and on again within
    // a frame would show. The returned connection is kept in a local for the length of the test.
    auto watch = useStamina->OnChangedEvent.Connect([&](game::IStats<bool>&) { ++flips; });
    // Done before the key goes down, so sprinting is asked for at minimum stamina from the very
    // first frame.
    Presenter()->GetStamina()->Change(0);
    Keys().Press(Key::LeftShift);
    for (int i = 0; i < 5; ++i) {
        Frame();
        // The two flags part here: the sprint is refused, but holding the key still marks stamina
        // as being used, even though the body stands still.
        EXPECT_FALSE(control->GetInputs().SprintHeld()) << i;
        EXPECT_TRUE(useStamina->value) << i;
    }
    // One change over five frames means the flag went on once and stayed on.
    EXPECT_EQ(flips, 1);
    Presenter()->GetStamina()->Change(50);
    Frame();
    // Shift was never released, so sprinting resumes as soon as there is stamina, without a new
    // press.
    EXPECT_TRUE(control->GetInputs().SprintHeld());
    // Crouched, sprinting spends nothing.
    Keys().Press(Key::C);
    // Shift is still down here, so it is crouching alone that turns the use of stamina off.
    Frame(3);
    EXPECT_FALSE(useStamina->value);
    Keys().Release(Key::C);
    Keys().Release(Key::LeftShift);
    Frame(3);
    EXPECT_FALSE(useStamina->value);
}

TEST_F(Control, DeathStopsControlAndLevelsTheViewAndRevivalGivesItBack) {
    // An item 2 m ahead at eye height is what the ray finds.
    auto& itemBox = harness::Box("Radio", Vector3(0, 1.6f, 2.2f), Vector3(0.2f, 0.2f, 0.2f), kItemLayer);
    auto& item = itemBox.GetGameObject().AddComponent<game::UnitView>();
    // The unit's data is filled in by hand as an item that can be interacted with, instead of
    // coming from the catalogue.
    item.data.asset = std::make_shared<game::UnitData>();
    item.data.asset->category = game::CategoryFlag::Item;
    item.data.asset->features = game::FeatureFlag::Interact;
    std::vector<std::string> changes;
    auto watch = raycast->OnReceiverChangedEvent.Connect(
        [&](game::UnitView* v) { changes.push_back(v ? v->GetName() : "none"); });
    Frame(3);
    // Three frames but one entry: the event tells of a change of receiver, not of each frame in
    // which the ray hits.
    EXPECT_EQ(changes, std::vector<std::string>{"Radio"});

    // Pitch the view away from the item with a vertical drag, then die with W held.
    Screen().BeginTouch(1, {1800, 500});
    Frame();
    Screen().MoveTouch(1, {1800, 300});
    Frame();
    Screen().EndTouch(1);
    Frame(30);
    const float pitch = camera->TargetVerticalAngle();
    // An ASSERT, because the levelling check further down multiplies this angle; with a pitch near
    // zero it would hold without any levelling.
    ASSERT_GT(std::abs(pitch), 5.0f);
    EXPECT_EQ(changes.size(), 2u) << "looking away from the item";
    Keys().Press(Key::W);
    Frame(5);
    Presenter()->Kill();
    // No frame runs between the kill and these checks, so input, interface and camera lock must
    // switch within the call itself.
    EXPECT_FALSE(input->JumpButton().IsEnabled());
    EXPECT_FALSE(input->IsLookEnabled());
    EXPECT_TRUE(input->GetActions().UI().IsEnabled());
    EXPECT_TRUE(camera->IsLocked());
    const Vector3 diedAt = Position();
    Frame(10);
    // W is still held down, so the zero comes from the control and not from the keyboard.
    EXPECT_EQ(control->GetInputs().MoveAxisForward, 0.0f);
    EXPECT_NEAR(vec::Distance(Position(), diedAt), 0.0f, 0.05f);
    // Each frame takes a fiftieth off the remaining angle, so ten frames leave 0.98 to the tenth
    // power, about 0.817 of it. A pitch of 20 degrees would end near 16.3.
    EXPECT_NEAR(camera->TargetVerticalAngle(), pitch * std::pow(1.0f - 0.02f, 10.0f), 0.01f);
    EXPECT_EQ(changes.size(), 2u) << "the ray keeps its last answer while dead";

    // Revived: the key still held walks the body on.
    Presenter()->Alive();
    // Like the kill, the revival takes effect within the call, before the next frame.
    EXPECT_FALSE(camera->IsLocked());
    EXPECT_TRUE(input->JumpButton().IsEnabled());
    Frame(10);
    EXPECT_EQ(control->GetInputs().MoveAxisForward, 1.0f);
    EXPECT_GT(Position().z, diedAt.z + 0.5f);
}

TEST_F(Control, ListenersHearTheirOwnBodyOnlyPresenterFirst) {
    harness::Journal journal;
    Listener listener(journal);
    control->AddListener(listener);
    // Heard from within AddListener: the body was registered long before, so the current state is
    // replayed, the presenter ahead of the inventory.
    EXPECT_EQ(journal, (std::vector<std::string>{"presenter registered", "inventory registered"}));

    // Another player's body comes and goes: nothing.
    journal.Clear();
    auto& other = Body({3.0f, 0.01f, 0.0f});
    // Gives the other body the frame it needs to register; without it there would be no
    // registration to keep quiet about.
    Frame();
    engine::Object::Destroy(&other.GetGameObject());
    Frame();
    EXPECT_TRUE(journal.Empty());
    EXPECT_EQ(control->GetPlayerPresenter(), Presenter());

    // Teleporting turns the body and its view at once.
    control->Teleport(Vector3(4, 0.01f, 4), quat::Euler(0, 90, 0));
    // Checked without stepping a frame, since the new pose has to be readable from the control
    // straight away.
    EXPECT_NEAR(vec::Distance(control->GetPosition(), Vector3(4, 0.01f, 4)), 0.0f, 1e-4f);
    EXPECT_NEAR(BodyYaw(), 90.0f, 0.01f);

    // The own body goes: both are told once, and a removed listener hears nothing more.
    engine::Object::Destroy(&view->GetGameObject());
    Frame();
    EXPECT_EQ(journal.Count("presenter unregistered"), 1u);
    EXPECT_EQ(journal.Count("inventory unregistered"), 1u);
    EXPECT_EQ(control->GetPlayerPresenter(), nullptr);
    EXPECT_EQ(control->GetInventory(), nullptr);
    control->RemoveListener(listener);
    Frame(2);
    // The two entries are the two unregistrations: neither the removal nor the later frames add a
    // third.
    EXPECT_EQ(journal.Entries().size(), 2u);
}

TEST_F(Control, LookIsSmoothedTowardsTheScaledDragAndFollowsTheSensitivity) {
    settings->SetSensitivity(0.5f);
    Screen().BeginTouch(1, {1800, 500});
    Frame();
    Screen().MoveTouch(1, {1820, 500});
    // The finger moved 20 px in this frame, which at sensitivity 0.5 makes a target of 10; the
    // look starts from zero.
    Frame();
    // Factor clamp(0.02 s x 20) = 0.4 of the way to 20 px x 0.5.
    EXPECT_NEAR(control->GetLookInput().x, 0.4f * 10.0f, 1e-4f);
    settings->SetSensitivity(1.0f);
    Screen().MoveTouch(1, {1840, 500});
    Frame();
    // Another 20 px at sensitivity 1 makes the target 20. From 4 there are 16 to go, and 0.4 of
    // that is 6.4, giving 10.4.
    EXPECT_NEAR(control->GetLookInput().x, 4.0f + (20.0f - 4.0f) * 0.4f, 1e-4f);
    // The finger rests: the look decays, it is never reset.
    Frame();
    // Without movement the target is zero, so 0.4 of the look is taken away: 10.4 x 0.6 = 6.24.
    EXPECT_NEAR(control->GetLookInput().x, 10.4f * 0.6f, 1e-4f);
    EXPECT_EQ(control->GetLookInput().z, 0.0f);
}

}  // namespace
