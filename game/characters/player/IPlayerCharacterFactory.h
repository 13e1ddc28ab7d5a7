#pragma once

#include <memory>

namespace game {

class IPlayerCharacter;
class PlayerCharacterView;

// Builds the body of a player view; each game scope binds the variant it plays with.
class IPlayerCharacterFactory {
public:
    virtual ~IPlayerCharacterFactory() = default;
    virtual std::unique_ptr<IPlayerCharacter> Create(PlayerCharacterView& view) = 0;
};

}  // namespace game
