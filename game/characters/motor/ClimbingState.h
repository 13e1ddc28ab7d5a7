#pragma once

#include <cstdint>

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/characters/motor/AbstractState.h"
#include "game/characters/motor/KLadder.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterCasts;
class CharacterControllerData;

// The sub-state of a climb.
enum class LadderClimbingState : int32_t {
    // Gliding from where Interact was pressed onto the ladder line.
    Anchoring = 0,
    // On the ladder, moving with the input.
    Climbing = 1,
    // Gliding to a release pose.
    DeAnchoring = 2,
    // Done: the machine leaves climbing at its next after-update check.
    UnClimbing = 3,
};

// On a ladder. The body ignores collisions and ground throughout, so every move is a pure
// kinematic one: a glide of `anchoringDuration` onto the ladder line, a climb at
// `climbingSpeed` along the ladder's up, a glide of the same length to the release point it
// passed (or, on a second Interact, where it is, turned back as it was before the climb), and
// one step of UnClimbing. A ladder destroyed under the body lets it go where it is.
class ClimbingState final : public Machine::AbstractState {
public:
    // Past an anchor by more than this, the climb ends at that end's release point.
    static constexpr float ReleaseDistance = 0.05f;

    ClimbingState(engine::motor::CharacterMotor& motor, const CharacterControllerData& data,
                  CharacterCasts& casts);

    float GetMaxSpeed() override;
    CharacterState GetState() override { return CharacterState::Climbing; }
    void OnEnterState(AbstractState* previousState) override;
    void OnExitState(AbstractState* nextState) override;
    void SetInputs(IStateInput& inputs) override;
    void UpdateRotation(engine::Quaternion& rotation, float deltaTime) override;
    void UpdateVelocity(engine::Vector3& velocity, float deltaTime) override;
    void AfterCharacterUpdate(float deltaTime) override;

    // The standing state's input transition: on Interact, when the capsule touches a ladder on
    // the interaction layers, remembers it and switches the machine to climbing.
    bool TryEnterClimbingState(IStateInput& inputs);

    // None once the ladder is destroyed.
    KLadder* GetLadder() const { return _ladder.Get(); }
    void SetLadder(KLadder* ladder) { _ladder.Reset(ladder); }
    LadderClimbingState GetLadderState() const { return _state; }
    void SetMoveDirection(float value) { _ladderUpDownInput = value; }

    // Where the current glide ends, and how far past the anchors the body was last found.
    const engine::Vector3& TargetPosition() const { return _ladderTargetPosition; }
    const engine::Quaternion& TargetRotation() const { return _ladderTargetRotation; }
    float OnLadderSegmentState() const { return _onLadderSegmentState; }

private:
    void SetState(LadderClimbingState state);
    // Starts the glide off the ladder towards the given pose.
    void Release(const engine::Vector3& position, const engine::Quaternion& rotation);
    // Towards the release point at that end, or where the body is when the ladder has none.
    void ReleaseAt(engine::Transform* point);
    // How far the current glide has come, 0 to 1 (a glide of no duration is done at once).
    float GlideProgress() const;

    engine::Ref<engine::motor::CharacterMotor> _motor;
    const CharacterControllerData& _data;
    CharacterCasts& _casts;
    engine::Ref<KLadder> _ladder;
    LadderClimbingState _state = LadderClimbingState::Anchoring;
    float _ladderUpDownInput = 0.0f;
    engine::Vector3 _ladderTargetPosition{0.0f, 0.0f, 0.0f};
    engine::Quaternion _ladderTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _onLadderSegmentState = 0.0f;
    float _anchoringTimer = 0.0f;
    engine::Vector3 _anchoringStartPosition{0.0f, 0.0f, 0.0f};
    engine::Quaternion _anchoringStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quaternion _rotationBeforeClimbing{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
