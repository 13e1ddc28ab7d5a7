#pragma once

#include <memory>

#include "game/characters/ai/IAICharacter.h"
#include "game/characters/motor/ControllerEvents.h"

namespace game {

class AICharacterAnimator;
class AICharacterSound;
class AICharacterType;
class AICharacterView;
class AIDash;
class AIHurtBoxActivator;
class CharacterCasts;
class ReactionsService;
class SurfacesService;

// The composition root of a monster body that this peer simulates: events, casts (recording
// no triggers), the standing-only character type, animator, sounds, controller, hurt-box
// activator and dash, in that order; then the motor is enabled.
class AICharacterLocal : public IAICharacter {
public:
    // Throws NullReferenceException naming the object when the view lacks the motor, the
    // movement data or the view root.
    AICharacterLocal(AICharacterView& view, std::shared_ptr<SurfacesService> surfacesService,
                     std::shared_ptr<ReactionsService> reactionsService);
    ~AICharacterLocal() override;
    AICharacterLocal(const AICharacterLocal&) = delete;
    AICharacterLocal& operator=(const AICharacterLocal&) = delete;

    // The animator, the sounds, the hurt-box activator and the dash, in that order; once.
    void Dispose() override;

    CharacterController& GetController() override { return *_controller; }
    AICharacterAnimator& GetAnimator() override { return *_animator; }

    IControllerSubscriptions& GetControllerSubscriptions() { return *_controllerEvents; }
    IControllerNotifications& GetControllerNotifications() { return *_controllerEvents; }
    CharacterCasts& GetCasts() { return *_casts; }
    AICharacterType& GetCharacterType() { return *_characterType; }
    AIHurtBoxActivator& GetHurtBoxActivator() { return *_hurtBoxActivator; }
    AIDash& GetDash() { return *_dash; }
    AICharacterSound& GetSounds() { return *_sounds; }

protected:
    std::unique_ptr<ControllerEvents> _controllerEvents;
    std::unique_ptr<AICharacterAnimator> _animator;
    std::unique_ptr<AIHurtBoxActivator> _hurtBoxActivator;
    std::unique_ptr<AIDash> _dash;
    std::unique_ptr<AICharacterSound> _sounds;
    std::unique_ptr<CharacterController> _controller;
    std::unique_ptr<CharacterCasts> _casts;
    std::unique_ptr<AICharacterType> _characterType;
    bool _disposed = false;
};

}  // namespace game
