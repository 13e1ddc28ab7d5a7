#pragma once

#include <memory>

#include "game/characters/motor/ControllerEvents.h"
#include "game/characters/player/IPlayerCharacter.h"
#include "game/characters/player/PlayerCharacterEvents.h"

namespace game {

class CharacterRig;
class InventoryService;
class PlayerCharacterSound;
class PlayerCharacterView;
class PlayerPresenterObserver;
class ReactionsService;
class SurfacesService;
class UnitService;

// The composition root of a player body: it builds the body's parts in a fixed order (events,
// presenter observer, rig, casts, character type, animator, sounds, inventory, controller),
// hides the body's own meshes from its camera and enables the motor. The online bodies derive
// from it, adding their own parts after this constructor and before this Dispose.
class PlayerCharacterSinglePlayer : public IPlayerCharacter {
public:
    // Throws NullReferenceException naming the object when the view lacks a part the body
    // cannot work without (unit view, motor, movement data, view root, swimming reference or
    // camera direction).
    PlayerCharacterSinglePlayer(PlayerCharacterView& view, std::shared_ptr<UnitService> unitService,
                                std::shared_ptr<InventoryService> inventoryService,
                                std::shared_ptr<ReactionsService> reactionsService,
                                std::shared_ptr<SurfacesService> surfacesService);
    ~PlayerCharacterSinglePlayer() override;
    PlayerCharacterSinglePlayer(const PlayerCharacterSinglePlayer&) = delete;
    PlayerCharacterSinglePlayer& operator=(const PlayerCharacterSinglePlayer&) = delete;

    void HideSkinCameraObstacles() override;
    void ShowSkinCameraObstacles() override;
    CharacterController& GetController() override { return *_controller; }
    PlayerCharacterType& GetPlayerCharacterType() override { return *_characterType; }
    IControllerSubscriptions& GetControllerSubscriptions() override { return *_controllerEvents; }
    IControllerNotifications& GetControllerNotifications() override { return *_controllerEvents; }
    CharacterCasts& GetCasts() override { return *_casts; }
    CharacterInventory& GetCharacterInventory() override { return *_inventory; }
    PlayerCharacterAnimator& GetAnimator() override { return *_animator; }

    // Disposes the presenter observer, the character type, the animator, the sounds, the rig
    // and the inventory, in that order; a second call does nothing.
    void Dispose() override;
    bool IsLocalPlayer() override { return true; }

    PlayerPresenterObserver& GetPresenterObserver() { return *_presenterObserver; }
    CharacterRig& GetRig() { return *_rig; }
    PlayerCharacterSound& GetSounds() { return *_sounds; }
    PlayerCharacterView& GetView() { return _view; }

protected:
    std::unique_ptr<PlayerCharacterEvents> _playerEvents;
    std::unique_ptr<ControllerEvents> _controllerEvents;
    PlayerCharacterView& _view;
    std::unique_ptr<CharacterCasts> _casts;
    std::unique_ptr<PlayerCharacterType> _characterType;
    std::unique_ptr<PlayerCharacterAnimator> _animator;
    std::unique_ptr<PlayerCharacterSound> _sounds;
    std::unique_ptr<CharacterInventory> _inventory;
    std::unique_ptr<CharacterController> _controller;
    std::unique_ptr<PlayerPresenterObserver> _presenterObserver;
    std::unique_ptr<CharacterRig> _rig;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<SurfacesService> _surfacesService;
    bool _disposed = false;
};

}  // namespace game
