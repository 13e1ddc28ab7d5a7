/*
 * Owns the character behind a player's body, from injection until the scene object is destroyed.
 * Inject resolves a factory, Construct has it build the character and then announces it, and
 * OnDestroy takes it apart. The forwarding getters go through Character(), which throws when there
 * is none, while the camera obstacle calls do nothing in that case.
 */
#include "game/characters/player/PlayerCharacterView.h"

#include "engine/core/Exceptions.h"
#include "game/characters/player/IPlayerCharacter.h"
#include "game/characters/player/IPlayerCharacterFactory.h"

namespace game {

PlayerCharacterView::PlayerCharacterView() = default;

// Defined here, where IPlayerCharacter is complete: the header only forward-declares it, and the
// unique_ptr member needs the full type to delete it.
PlayerCharacterView::~PlayerCharacterView() = default;

void PlayerCharacterView::Inject(engine::di::IObjectResolver& resolver) {
    Construct(*resolver.Resolve<IPlayerCharacterFactory>());
}

void PlayerCharacterView::Construct(IPlayerCharacterFactory& characterFactory) {
    // A body injected twice keeps one character: the first is taken apart before the next.
    if (_playerCharacter) {
        _playerCharacter->Dispose();
        _playerCharacter.reset();
    }
    // The member is still null while Create runs, so calling this view's forwarding getters from
    // inside the factory would throw.
    _playerCharacter = characterFactory.Create(*this);
    // A repeated construction raises this again, and listeners then have to fetch the character
    // anew because the earlier one is gone.
    OnConstructedEvent.Raise();
}

bool PlayerCharacterView::IsLocalPlayer() const {
    return !_playerCharacter || _playerCharacter->IsLocalPlayer();
}

IPlayerCharacter& PlayerCharacterView::Character() const {
    if (!_playerCharacter)
        throw engine::NullReferenceException("The player body '" + GetName() + "' has no character");
    return *_playerCharacter;
}

CharacterController& PlayerCharacterView::GetController() const { return Character().GetController(); }

PlayerCharacterType& PlayerCharacterView::GetPlayerCharacterType() const {
    return Character().GetPlayerCharacterType();
}

IControllerSubscriptions& PlayerCharacterView::GetControllerSubscriptions() const {
    return Character().GetControllerSubscriptions();
}

IControllerNotifications& PlayerCharacterView::GetControllerNotifications() const {
    return Character().GetControllerNotifications();
}

CharacterCasts& PlayerCharacterView::GetCasts() const { return Character().GetCasts(); }

CharacterInventory& PlayerCharacterView::GetInventory() const { return Character().GetCharacterInventory(); }

PlayerCharacterAnimator& PlayerCharacterView::GetAnimator() const { return Character().GetAnimator(); }

void PlayerCharacterView::ShowSkinCameraObstacles() {
    if (_playerCharacter) _playerCharacter->ShowSkinCameraObstacles();
}

void PlayerCharacterView::HideSkinCameraObstacles() {
    if (_playerCharacter) _playerCharacter->HideSkinCameraObstacles();
}

void PlayerCharacterView::OnDestroy() {
    if (!_playerCharacter) return;
    _playerCharacter->Dispose();
    _playerCharacter.reset();
}

}  // namespace game
