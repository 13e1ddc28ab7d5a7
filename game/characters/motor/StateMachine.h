#pragma once

namespace game {

namespace Machine {
class AbstractState;
}

class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    // The current state (none before the first transition).
    virtual Machine::AbstractState* State() const = 0;
    virtual void TransitionTo(Machine::AbstractState& state) = 0;
};

// The movement state machine of one body. Transitioning to the state that is already current
// exits and enters it again.
class StateMachine final : public IStateMachine {
public:
    // Enters the default state at once.
    explicit StateMachine(Machine::AbstractState& defaultState);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    Machine::AbstractState* State() const override { return _state; }
    // The current state's exit (told the next one), then the next state's entry (told the
    // previous one, or none), then the switch.
    void TransitionTo(Machine::AbstractState& next) override;

private:
    Machine::AbstractState* _state = nullptr;
};

}  // namespace game
