/*
 * Builds a player body from its view and services, and takes it down in two stages. Required parts
 * are checked first; later parts receive references to earlier ones, so the construction order
 * follows those dependencies, and the motor is enabled once everything exists. Two event objects
 * link the parts. Dispose lets the parts shut down while they still exist, and the destructor
 * frees them, controller first.
 */
#include "game/characters/player/PlayerCharacterSinglePlayer.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/render/Renderer.h"
#include "game/characters/inventory/CharacterInventory.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/characters/player/PlayerCharacterAnimator.h"
#include "game/characters/player/PlayerCharacterSound.h"
#include "game/characters/player/PlayerCharacterType.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/characters/rig/CharacterRig.h"
#include "game/core/presenters/PlayerPresenterObserver.h"
#include "game/core/units/UnitRegisters.h"
#include "game/core/units/UnitService.h"

namespace game {

namespace {

// Turns a null pointer into an exception that names the body and the absent part; otherwise the
// returned reference lets the constructor go on without further checks.
template <class T>
T& Required(T* part, const PlayerCharacterView& view, const char* field) {
    if (!part)
        throw engine::NullReferenceException("The player body '" + view.GetName() + "' has no " + field);
    return *part;
}

}  // namespace

PlayerCharacterSinglePlayer::PlayerCharacterSinglePlayer(PlayerCharacterView& view,
                                                         std::shared_ptr<UnitService> unitService,
                                                         std::shared_ptr<InventoryService> inventoryService,
                                                         std::shared_ptr<ReactionsService> reactionsService,
                                                         std::shared_ptr<SurfacesService> surfacesService)
    : _playerEvents(std::make_unique<PlayerCharacterEvents>()),
      _controllerEvents(std::make_unique<ControllerEvents>()),
      _view(view),
      _reactionsService(std::move(reactionsService)),
      _surfacesService(std::move(surfacesService)) {
    // These checks run when only the event objects exist, so a throw here leaves just those and
    // the stored services to be released by their smart pointers; the destructor does not run for
    // a failed constructor.
    UnitView& unitView = Required(view.GetUnitView(), view, "unit view");
    engine::motor::CharacterMotor& motor = Required(view.Motor(), view, "motor");
    const CharacterControllerData& data = Required(view.Data(), view, "movement data");
    engine::Transform& viewRoot = Required(view.ViewRoot(), view, "view root");
    engine::Transform& swimmingReference = Required(view.SwimmingReference(), view, "swimming reference");
    engine::Transform& cameraDirection = Required(view.CameraDirection(), view, "camera direction");

    // The unit service is used here and moved away further down, at the inventory, so anything
    // else that needs the local pointer must stay above that point.
    _presenterObserver = std::make_unique<PlayerPresenterObserver>(unitService->GetPlayers(), unitView);
    _rig = std::make_unique<CharacterRig>(*_controllerEvents, view.Ik(), view.RigSettings());
    _casts = std::make_unique<CharacterCasts>(motor, data);
    _characterType =
        std::make_unique<PlayerCharacterType>(*_presenterObserver, motor, *_casts, data, *_playerEvents,
                                              viewRoot, swimmingReference, cameraDirection);
    _animator =
        std::make_unique<PlayerCharacterAnimator>(*_controllerEvents, *_playerEvents, view.Animations());
    _sounds = std::make_unique<PlayerCharacterSound>(
        *_animator, *_presenterObserver, *_characterType, motor, *_playerEvents, *_controllerEvents,
        view.Reactions(), view.PlayerReactions(), _reactionsService, _surfacesService);
    _inventory = std::make_unique<CharacterInventory>(unitView, *_rig, std::move(unitService),
                                                      std::move(inventoryService));
    _controller = std::make_unique<CharacterController>(*_characterType, *_controllerEvents, *_casts, motor);
    // Inside a constructor this virtual call resolves to this class's version, even when the
    // object is a derived body.
    HideSkinCameraObstacles();
    motor.SetEnabled(true);
}

// Members are destroyed in reverse declaration order, and the rig and presenter observer are
// declared after the controller, so without the explicit reset they would go before it.
PlayerCharacterSinglePlayer::~PlayerCharacterSinglePlayer() {
    // The motor stops calling the body before any part it calls into goes.
    _controller.reset();
}

// ShadowsOnly stops a mesh from being drawn yet keeps its shadow, so the player still casts one;
// references that yield no renderer are skipped.
void PlayerCharacterSinglePlayer::HideSkinCameraObstacles() {
    for (const auto& renderer : _view.SkinCameraObstacles())
        if (engine::render::SkinnedMeshRenderer* mesh = renderer.Get())
            mesh->SetShadowCastingMode(engine::render::ShadowCastingMode::ShadowsOnly);
}

void PlayerCharacterSinglePlayer::ShowSkinCameraObstacles() {
    for (const auto& renderer : _view.SkinCameraObstacles())
        if (engine::render::SkinnedMeshRenderer* mesh = renderer.Get())
            mesh->SetShadowCastingMode(engine::render::ShadowCastingMode::On);
}

// The parts stay allocated, so the getters still return valid references afterwards; the
// controller is left to the destructor.
void PlayerCharacterSinglePlayer::Dispose() {
    if (_disposed) return;
    // Set before the calls below, so a Dispose triggered from within one of them returns at once.
    _disposed = true;
    if (_presenterObserver) _presenterObserver->Dispose();
    if (_characterType) _characterType->Dispose();
    if (_animator) _animator->Dispose();
    if (_sounds) _sounds->Dispose();
    if (_rig) _rig->Dispose();
    if (_inventory) _inventory->Dispose();
}

}  // namespace game
