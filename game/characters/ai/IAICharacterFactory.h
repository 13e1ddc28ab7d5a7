#pragma once

#include <memory>

namespace game {

class AICharacterView;
class IAICharacter;

// Builds the body of a monster view; each game scope binds the variant it plays with.
class IAICharacterFactory {
public:
    virtual ~IAICharacterFactory() = default;
    virtual std::unique_ptr<IAICharacter> Create(AICharacterView& view) = 0;
};

}  // namespace game
