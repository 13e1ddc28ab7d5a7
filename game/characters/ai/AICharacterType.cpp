/*
 * Wires a state machine around a single standing state, then publishes it through the base class's
 * StateMachine pointer.
 */
#include "game/characters/ai/AICharacterType.h"

#include "game/characters/motor/DefaultState.h"
#include "game/characters/motor/MovableLooker.h"
#include "game/characters/motor/StateMachine.h"

namespace game {

AICharacterType::AICharacterType(engine::motor::CharacterMotor& motor, CharacterCasts& casts,
                                 const CharacterControllerData& data, engine::Transform& viewRoot) {
    _looker = std::make_unique<MovableLooker>(viewRoot, motor, data);
    _defaultState = std::make_unique<DefaultState>(motor, *_looker, data, casts);
    // The class name is qualified because the inherited StateMachine member hides it in this
    // scope.
    _stateMachine = std::make_unique<game::StateMachine>(*_defaultState);
    StateMachine = _stateMachine.get();
    // The state and the machine refer to each other, so this link can only be made once both
    // exist.
    _defaultState->SetContext(*_stateMachine);
}

AICharacterType::~AICharacterType() { StateMachine = nullptr; }

}  // namespace game
