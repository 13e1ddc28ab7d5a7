/*
 * Ties the scene-side parts of a player's body to the character built for it. The public
 * references and data are available through plain accessors from the start, whereas the character
 * arrives with injection and leaves with the object. Code that uses the forwarding getters
 * therefore has to run between those two moments.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidIK.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/data/CharacterReactionsData.h"
#include "game/characters/data/PlayerReactionsData.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/characters/rig/CharacterRigSettings.h"
#include "game/core/units/UnitView.h"

namespace game {

class CharacterCasts;
class CharacterController;
class CharacterInventory;
class IControllerNotifications;
class IControllerSubscriptions;
class IPlayerCharacter;
class IPlayerCharacterFactory;
class PlayerCharacterAnimator;
class PlayerCharacterType;

// A player's body in the scene. When the scope injects it, it asks the bound factory for the
// character that assembles the body, and keeps it until the object goes. The forwarding
// getters require that character.
class PlayerCharacterView : public engine::Component, public engine::di::IInjectable {
public:
    // A reference or asset left unset here reaches users of the accessors below as null.
    engine::Ref<UnitView> unitView;
    engine::Ref<engine::motor::CharacterMotor> motor;
    engine::AssetRef<CharacterControllerData> data;
    engine::AssetRef<CharacterReactionsData> reactions;
    engine::AssetRef<PlayerReactionsData> playerReactions;
    engine::Ref<engine::anim::Animator> animations;
    engine::Ref<engine::anim::HumanoidIK> ik;
    engine::Ref<engine::Transform> viewRoot;
    engine::Ref<engine::Transform> cameraFollow;
    engine::Ref<engine::Transform> cameraDirection;
    engine::Ref<engine::Transform> swimmingReference;
    CharacterRigSettings rigSettings;
    std::vector<engine::Ref<engine::render::SkinnedMeshRenderer>> skinCameraObstacles;
    // Lists the public data fields above in the order of their declaration; a field added there
    // needs an entry here to be part of the list.
    ENGINE_FIELDS(PlayerCharacterView, unitView, motor, data, reactions, playerReactions, animations, ik,
                  viewRoot, cameraFollow, cameraDirection, swimmingReference, rigSettings,
                  skinCameraObstacles)

    // Raised once the character exists.
    engine::Event<> OnConstructedEvent;

    PlayerCharacterView();
    ~PlayerCharacterView() override;

    // Calls Construct with the resolved factory, which is used for that call and not kept.
    void Inject(engine::di::IObjectResolver& resolver) override;
    void Construct(IPlayerCharacterFactory& characterFactory);

    // The pointer accessors from here on leave the null check to the caller, unlike the getters
    // that forward to the character.
    engine::motor::CharacterMotor* Motor() const { return motor.Get(); }
    const CharacterControllerData* Data() const { return data.Get(); }
    const CharacterReactionsData* Reactions() const { return reactions.Get(); }
    const PlayerReactionsData* PlayerReactions() const { return playerReactions.Get(); }
    engine::anim::Animator* Animations() const { return animations.Get(); }
    engine::anim::HumanoidIK* Ik() const { return ik.Get(); }
    engine::Transform* ViewRoot() const { return viewRoot.Get(); }
    engine::Transform* CameraFollow() const { return cameraFollow.Get(); }
    engine::Transform* CameraDirection() const { return cameraDirection.Get(); }
    engine::Transform* SwimmingReference() const { return swimmingReference.Get(); }
    // Refers to the view's own member, so the reference is good only while the view lives.
    const CharacterRigSettings& RigSettings() const { return rigSettings; }
    const std::vector<engine::Ref<engine::render::SkinnedMeshRenderer>>& SkinCameraObstacles() const {
        return skinCameraObstacles;
    }

    UnitView* GetUnitView() const { return unitView.Get(); }
    // Check this, or wait for OnConstructedEvent, before using the getters that throw.
    bool HasPlayerCharacter() const { return _playerCharacter != nullptr; }
    // True while no character exists yet.
    bool IsLocalPlayer() const;
    // The view keeps ownership. The pointer goes stale at the next Construct or at OnDestroy, so
    // do not store it beyond those.
    IPlayerCharacter* GetPlayerCharacter() const { return _playerCharacter.get(); }

    // These go through the current character on each call; fetch the reference again after a new
    // Construct.
    CharacterController& GetController() const;
    PlayerCharacterType& GetPlayerCharacterType() const;
    IControllerSubscriptions& GetControllerSubscriptions() const;
    IControllerNotifications& GetControllerNotifications() const;
    CharacterCasts& GetCasts() const;
    CharacterInventory& GetInventory() const;
    PlayerCharacterAnimator& GetAnimator() const;

    // Does nothing without a character, so callers need no check first.
    void ShowSkinCameraObstacles();
    void HideSkinCameraObstacles();

protected:
    // Disposes the character before freeing it. A second call finds none and returns.
    void OnDestroy() override;

private:
    // Throws NullReferenceException naming the object when there is no character.
    IPlayerCharacter& Character() const;

    // Null before injection, while the factory is building, and after OnDestroy.
    std::unique_ptr<IPlayerCharacter> _playerCharacter;
};

}  // namespace game
