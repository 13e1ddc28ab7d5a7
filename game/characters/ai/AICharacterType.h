#pragma once

#include <memory>

#include "game/characters/motor/AbstractCharacterType.h"

namespace engine {
class Transform;
}
namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterCasts;
class CharacterControllerData;
class DefaultState;
class MovableLooker;
class StateMachine;

// A monster's movement: the standing state alone, with no transitions. A monster walks,
// sprints, falls and jumps by the standing rules and never crouches into another state.
class AICharacterType : public AbstractCharacterType {
public:
    AICharacterType(engine::motor::CharacterMotor& motor, CharacterCasts& casts,
                    const CharacterControllerData& data, engine::Transform& viewRoot);
    ~AICharacterType() override;
    AICharacterType(const AICharacterType&) = delete;
    AICharacterType& operator=(const AICharacterType&) = delete;

    DefaultState& GetDefaultState() const { return *_defaultState; }

private:
    std::unique_ptr<MovableLooker> _looker;
    std::unique_ptr<DefaultState> _defaultState;
    std::unique_ptr<game::StateMachine> _stateMachine;
};

}  // namespace game
