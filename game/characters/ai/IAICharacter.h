#pragma once

#include "engine/core/Disposable.h"

namespace game {

class AICharacterAnimator;
class CharacterController;

// Everything a monster body is made of, as its agent, presenters and the network code reach it.
class IAICharacter : public engine::IDisposable {
public:
    ~IAICharacter() override = default;
    virtual CharacterController& GetController() = 0;
    virtual AICharacterAnimator& GetAnimator() = 0;
};

}  // namespace game
