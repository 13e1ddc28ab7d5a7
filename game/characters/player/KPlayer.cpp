/*
 * Binds one body to this device's input, in two phases: service callbacks attach and detach the
 * unit's presenter, inventory and stamina stats, and the frame ticks read whatever is attached.
 * Callbacks for other units are dropped by IsOwnUnit, so the rest of the state belongs to a single
 * body. The tick methods share the input record and the smoothed look vector: PostTick fills both,
 * and PostLateTick hands the look to the camera. Death and revival reach the control through the
 * presenter's events, which lock or unlock input and camera together. The camera and the body can
 * vanish before the control does, so they are looked up again at each use.
 */
#include "game/characters/player/KPlayer.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/core/stats/ContainerExtensions.h"

namespace game {

KPlayer::KPlayer(std::shared_ptr<InputMaster> input, std::shared_ptr<InventoryService> inventoryService,
                 std::shared_ptr<UnitService> unitService, std::shared_ptr<KPlayerCamera> camera,
                 std::shared_ptr<PlayerCharacterView> view,
                 std::shared_ptr<KPlayerInteractionRaycast> playerRaycast,
                 std::shared_ptr<SettingsService> settingsService)
    : _inventoryService(std::move(inventoryService)),
      _input(std::move(input)),
      _camera(camera.get()),
      _playerRaycast(std::move(playerRaycast)),
      _settingsService(std::move(settingsService)),
      _view(view.get()) {
    _players = unitService->GetPlayers();
    _sensitivity = _settingsService->GetSensitivity();

    // Must be set before the listeners are added below: the replayed registrations are matched
    // against it in IsOwnUnit and would be dropped as foreign.
    _unitView = view->GetUnitView();
    if (view->HasPlayerCharacter()) {
        _characterController = &view->GetController();
        _playerCharacter = &view->GetPlayerCharacterType();
    } else {
        // Construction still goes on. Both pointers stay null, so Controller() returns null from
        // then on and the ticks skip the body while the camera keeps working.
        engine::Log::Warning("[KPlayer] The body '" + view->GetName() +
                             "' has no character: it cannot be driven");
    }

    // The obstruction test must never see the body itself.
    std::vector<engine::physics::Collider*> ownColliders;
    view->GetGameObject().GetComponentsInChildren<engine::physics::Collider>(ownColliders, true);
    // Clearing first leaves only this body's colliders ignored, not those of a body the camera
    // served before.
    camera->ClearIgnoredColliders();
    camera->AddIgnoredColliders(ownColliders);
    camera->SetTransform(&camera->GetTransform());
    camera->SetTargetDistance(camera->CurrentDistance());
    camera->SetTargetVerticalAngle(0.0f);
    camera->SetFollowTransform(view->CameraFollow());

    // Listening comes after the body and camera setup because the replay runs the registration
    // callbacks right here. This object has no listeners yet at that point; those added later
    // catch up through AddListener.
    _inventoryService->AddListener(*this);
    _players->AddListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    _sensitivitySubscription =
        _settingsService->OnSensitivityChangedEvent.Connect(this, &KPlayer::OnSensitivityChanged);
}

KPlayer::~KPlayer() {
    // A control destroyed without its scope's disposal must not stay among the listeners.
    if (!_disposed) {
        _inventoryService->RemoveListener(*this);
        _players->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    }
}

void KPlayer::AddListener(ILocalPlayerListener& listener) {
    // A part that is not held is skipped, so a listener added before the unit registers is not
    // called with null and simply waits for the events.
    if (_playerPresenter) listener.OnLocalPlayerPresenterRegistered(_playerPresenter);
    if (_playerInventory) listener.OnLocalPlayerInventoryRegistered(_playerInventory);
    OnPlayerRegisteredEvent.Subscribe(&listener, &ILocalPlayerListener::OnLocalPlayerPresenterRegistered);
    OnPlayerUnregisteredEvent.Subscribe(&listener, &ILocalPlayerListener::OnLocalPlayerPresenterUnregistered);
    OnInventoryRegisteredEvent.Subscribe(&listener, &ILocalPlayerListener::OnLocalPlayerInventoryRegistered);
    OnInventoryUnregisteredEvent.Subscribe(&listener,
                                           &ILocalPlayerListener::OnLocalPlayerInventoryUnregistered);
}

// Sends no unregistered calls: a leaving listener has to let go of the presenter and inventory
// itself, as MultiPlayerFacade::Dispose does.
void KPlayer::RemoveListener(ILocalPlayerListener& listener) {
    OnPlayerRegisteredEvent.Unsubscribe(&listener, &ILocalPlayerListener::OnLocalPlayerPresenterRegistered);
    OnPlayerUnregisteredEvent.Unsubscribe(&listener,
                                          &ILocalPlayerListener::OnLocalPlayerPresenterUnregistered);
    OnInventoryRegisteredEvent.Unsubscribe(&listener,
                                           &ILocalPlayerListener::OnLocalPlayerInventoryRegistered);
    OnInventoryUnregisteredEvent.Unsubscribe(&listener,
                                             &ILocalPlayerListener::OnLocalPlayerInventoryUnregistered);
}

engine::Vector3 KPlayer::GetPosition() const {
    // The motor's own position comes first. With neither motor nor body left the result is the
    // zero vector, which a caller cannot tell from a body standing at the origin.
    if (engine::motor::CharacterMotor* motor = Motor()) return motor->TransientPosition();
    const PlayerCharacterView* view = _view.Get();
    return view ? view->GetTransform().GetPosition() : engine::vec::Zero;
}

void KPlayer::Teleport(const engine::Vector3& position) {
    if (engine::motor::CharacterMotor* motor = Motor()) motor->SetPosition(position, true);
}

void KPlayer::Teleport(const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::motor::CharacterMotor* motor = Motor();
    if (!motor) return;
    motor->SetPositionAndRotation(position, rotation, true);
    // The controller takes its view direction separately from the motor's rotation. While the
    // camera is locked PostLateTick does not supply one, so a teleport during death depends on
    // this call to turn the view.
    if (CharacterController* controller = Controller())
        controller->UpdatePlayerViewRotation(engine::quat::Forward(rotation));
}

void KPlayer::Start() { _input->Enable(); }

void KPlayer::PostTick() {
    HandlePlayerInput();
    HandleCameraInput();
    // _stateInputs refers to _inputs, so the controller receives what HandlePlayerInput wrote a
    // moment ago; calling this earlier would hand over the previous frame's input.
    if (CharacterController* controller = Controller()) controller->SetInputs(_stateInputs);
    UpdateStaminaStatsState();
}

void KPlayer::PostLateTick() {
    KPlayerCamera* camera = _camera.Get();
    if (!camera) return;
    camera->UpdateWithInput(engine::Time::DeltaTime(), 0.0f, _lookInputVector);
    // The camera has been updated even when locked; only the view turn and the ray are skipped.
    // Both use the pose after that update, so they agree with this frame's camera.
    if (camera->IsLocked()) return;
    const engine::Transform* cameraTransform = camera->Transform();
    if (!cameraTransform) return;
    const engine::Vector3 position = cameraTransform->GetPosition();
    const engine::Vector3 forward = engine::quat::Forward(cameraTransform->GetRotation());
    if (CharacterController* controller = Controller()) controller->UpdatePlayerViewRotation(forward);
    _playerRaycast->Raycast(position, forward);
}

void KPlayer::Dispose() {
    if (_disposed) return;
    // Also read by the destructor, which then does not remove the listeners a second time.
    _disposed = true;
    _input->Disable();
    _inventoryService->RemoveListener(*this);
    _players->RemoveListener(static_cast<IUnitListener<PlayerPresenter>&>(*this));
    _sensitivitySubscription.Reset();
    // Without this a later revival would still reach OnAlive and enable the player actions that
    // were just disabled.
    _presenterSubscriptions.clear();
}

void KPlayer::OnInventoryControllerRegistered(UnitView& view,
                                              const std::shared_ptr<InventoryController>& inventory) {
    if (!IsOwnUnit(view)) return;
    // Stored before the event, so a handler that calls GetInventory already finds it.
    // Unregistering mirrors this: the event goes out first and the inventory is dropped
    // afterwards.
    _playerInventory = inventory;
    OnInventoryRegisteredEvent.Raise(inventory);
}

void KPlayer::OnInventoryControllerUnregistered(UnitView& view,
                                                const std::shared_ptr<InventoryController>& inventory) {
    if (!IsOwnUnit(view)) return;
    OnInventoryUnregisteredEvent.Raise(inventory);
    _playerInventory.reset();
}

void KPlayer::OnUnitRegistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) {
    if (!IsOwnUnit(view) || !presenter) return;
    // A repeated registration replaces the earlier one; otherwise OnDead and OnAlive would stay
    // connected to the old presenter as well.
    _presenterSubscriptions.clear();
    _playerPresenter = presenter;
    // A plain pointer into the presenter's model, usable only while that presenter is held;
    // OnUnitUnregistered nulls it together with the presenter.
    _playerStats = &presenter->Model->stats;
    // Both stamina stats are optional. A null _useStamina makes UpdateStaminaStatsState do
    // nothing, and a null _stamina never blocks sprinting.
    _useStamina = ContainerExtensions::HasUseStamina(*_playerStats)
                      ? ContainerExtensions::GetUseStamina(*_playerStats)
                      : nullptr;
    _stamina = ContainerExtensions::HasStamina(*_playerStats) ? ContainerExtensions::GetStamina(*_playerStats)
                                                              : nullptr;
    // Connected before the listeners are told, so a death or revival set off by one of them during
    // binding is still handled here.
    _presenterSubscriptions.push_back(presenter->OnPlayerDeadEvent.Connect(this, &KPlayer::OnDead));
    _presenterSubscriptions.push_back(presenter->OnPlayerAliveEvent.Connect(this, &KPlayer::OnAlive));
    OnPlayerRegisteredEvent.Raise(presenter);
}

void KPlayer::OnUnitUnregistered(UnitView& view, const std::shared_ptr<PlayerPresenter>& presenter) {
    if (!IsOwnUnit(view)) return;
    // Death and revival are cut off first, then the listeners are told while the presenter is
    // still held, and only then are the pointers cleared.
    _presenterSubscriptions.clear();
    OnPlayerUnregisteredEvent.Raise(presenter);
    _playerPresenter.reset();
    _playerStats = nullptr;
    _useStamina.reset();
    _stamina.reset();
}

void KPlayer::OnSensitivityChanged() { _sensitivity = _settingsService->GetSensitivity(); }

void KPlayer::OnDead(PlayerPresenter&) {
    _input->DisablePlayer();
    if (KPlayerCamera* camera = _camera.Get()) camera->SetLocked(true);
    // Empties the record at once instead of leaving the last movement and held buttons in it until
    // the next PostTick.
    ResetInputs();
}

void KPlayer::OnAlive(PlayerPresenter&) {
    // Runs before the player actions are enabled, so the revived body starts from an empty record.
    ResetInputs();
    if (KPlayerCamera* camera = _camera.Get()) camera->SetLocked(false);
    _input->EnablePlayer();
}

void KPlayer::ResetInputs() {
    _inputs.MoveAxisForward = 0.0f;
    _inputs.MoveAxisRight = 0.0f;
    const KPlayerCamera* camera = _camera.Get();
    // The view rotation follows the camera instead of being zeroed, so a reset does not swing the
    // body round. Without a camera transform the previous rotation stays.
    if (const engine::Transform* cameraTransform = camera ? camera->Transform() : nullptr)
        _inputs.ViewRotation = cameraTransform->GetRotation();
    _inputs.SetInteract(false);
    _inputs.SetJumpDown(false);
    _inputs.SetCrouchDown(false);
    _inputs.SetCrouchUp(false);
    _inputs.SetJumpHeld(false);
    _inputs.SetCrouchHeld(false);
    _inputs.SetSprintHeld(false);
}

void KPlayer::HandlePlayerInput() {
    const engine::Vector2 move = _input->MoveDirection();
    // The stick's y is forward and its x is right: a move of (0.5, 1) gives forward 1 and right
    // 0.5.
    _inputs.MoveAxisForward = move.y;
    _inputs.MoveAxisRight = move.x;
    const KPlayerCamera* camera = _camera.Get();
    if (const engine::Transform* cameraTransform = camera ? camera->Transform() : nullptr)
        _inputs.ViewRotation = cameraTransform->GetRotation();
    _inputs.SetJumpDown(InputMaster::IsButtonDown(_input->JumpButton()));
    _inputs.SetJumpHeld(InputMaster::IsButtonPressed(_input->JumpButton()));
    _inputs.SetCrouchDown(InputMaster::IsButtonDown(_input->CrouchButton()));
    _inputs.SetCrouchUp(InputMaster::IsButtonUp(_input->CrouchButton()));
    _inputs.SetCrouchHeld(InputMaster::IsButtonPressed(_input->CrouchButton()));
    _inputs.SetInteract(InputMaster::IsButtonDown(_input->InteractButton()));
    // Sprinting is refused at minimum stamina; without a stamina stat it is always allowed.
    const bool exhausted = _stamina && _stamina->IsMin();
    _inputs.SetSprintHeld(!exhausted && InputMaster::IsButtonPressed(_input->SprintButton()));
}

void KPlayer::HandleCameraInput() {
    const engine::Vector2 delta = _input->LookDelta();
    // The look closes a share t of its gap to the scaled input each frame. With a sensitivity of
    // 2, delta.x of 3 and a frame of 0.02 s, the target is 6 and t is 0.4, so x goes from 0 to 2.4
    // and then 3.84. From 0.05 s upward the clamp holds t at 1, which lands on the target instead
    // of overshooting.
    const float t = engine::Mathf::Clamp01(engine::Time::DeltaTime() * LookLerpSpeed);
    _lookInputVector.x += (delta.x * _sensitivity - _lookInputVector.x) * t;
    _lookInputVector.y += (delta.y * _sensitivity - _lookInputVector.y) * t;
}

void KPlayer::UpdateStaminaStatsState() {
    if (!_useStamina) return;
    // _playerCharacter is set together with the controller and lives as long as the same body, so
    // a non-null Controller() also vouches for it.
    const bool standing = Controller() && _playerCharacter->IsStandingState();
    const bool wanted = standing && InputMaster::IsButtonPressed(_input->SprintButton());
    // Changed only on a difference, so holding the button does not announce the same value every
    // frame.
    if (_useStamina->value != wanted) _useStamina->Change(wanted);
}

// The stored pointer is not cleared when the body goes away; testing _view first is what keeps a
// dangling one from being returned. Reach the controller through this method, not the field.
CharacterController* KPlayer::Controller() const { return _view ? _characterController : nullptr; }

engine::motor::CharacterMotor* KPlayer::Motor() const {
    const PlayerCharacterView* view = _view.Get();
    return view ? view->Motor() : nullptr;
}

}  // namespace game
