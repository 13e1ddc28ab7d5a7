#pragma once

#include "engine/core/Disposable.h"

namespace game {

class CharacterCasts;
class CharacterController;
class CharacterInventory;
class IControllerNotifications;
class IControllerSubscriptions;
class PlayerCharacterAnimator;
class PlayerCharacterType;

// Everything a player body is made of, as presenters, systems and the network code reach it.
class IPlayerCharacter : public engine::IDisposable {
public:
    ~IPlayerCharacter() override = default;
    // The body's own meshes cast shadows but are not drawn (its own camera sees through them).
    virtual void HideSkinCameraObstacles() = 0;
    virtual void ShowSkinCameraObstacles() = 0;
    virtual CharacterController& GetController() = 0;
    virtual PlayerCharacterType& GetPlayerCharacterType() = 0;
    virtual IControllerSubscriptions& GetControllerSubscriptions() = 0;
    virtual IControllerNotifications& GetControllerNotifications() = 0;
    virtual CharacterCasts& GetCasts() = 0;
    virtual CharacterInventory& GetCharacterInventory() = 0;
    virtual PlayerCharacterAnimator& GetAnimator() = 0;
    virtual bool IsLocalPlayer() = 0;
};

}  // namespace game
