/*
 * Keeps the running state behind the body's sounds: a travelled distance, two time marks and the
 * latest motor readings, which the protected handlers change as events arrive. Dispose ends the
 * subscriptions that drive those handlers, and after it nothing here advances by itself.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class CharacterReactionsData;
class IControllerSubscriptions;
class IPlayerSubscriptions;
class PlayerCharacterAnimator;
class PlayerCharacterType;
class PlayerPresenterObserver;
class PlayerReactionsData;
class ReactionsService;
class SurfacesService;

// The player body's sounds: footsteps by distance walked along the velocity, climbing steps,
// landing and splash by surface, and the jump, hurt (with its cooldown), death and revival.
class PlayerCharacterSound : public engine::IDisposable {
public:
    PlayerCharacterSound(PlayerCharacterAnimator& animator, PlayerPresenterObserver& playerObserver,
                         PlayerCharacterType& playerCharacter, engine::motor::CharacterMotor& motor,
                         IPlayerSubscriptions& playerSubscriptions,
                         IControllerSubscriptions& controllerSubscriptions,
                         const CharacterReactionsData* data, const PlayerReactionsData* playerReactionsData,
                         std::shared_ptr<ReactionsService> reactionsService,
                         std::shared_ptr<SurfacesService> surfacesService);
    // The subscriptions are bound to this object's address, so handlers would go on working on the
    // original and never on a copy.
    PlayerCharacterSound(const PlayerCharacterSound&) = delete;
    PlayerCharacterSound& operator=(const PlayerCharacterSound&) = delete;

    void Dispose() override;

    float GetMoveDistance() const { return _moveDistance; }

protected:
    void ResetDistance();
    void OnSplash();
    void OnJump();
    void OnLeaveGround();
    void OnLanded();
    void OnAfterUpdate(float deltaTime);
    void OnDamaged();
    void OnDead();
    void OnAlive();
    void UpdateDistance();
    engine::Vector3 Position() const;

    PlayerCharacterType& _playerCharacter;
    // Held as a Ref because the motor may go away first; the code checks it before each use.
    engine::Ref<engine::motor::CharacterMotor> _motor;
    std::vector<engine::Subscription> _subscriptions;
    // Both data pointers and both services may be null, and the handlers then skip the sounds that
    // depend on them.
    const CharacterReactionsData* _data;
    const PlayerReactionsData* _playerReactionsData;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<SurfacesService> _surfacesService;
    PlayerCharacterAnimator& _animator;
    PlayerPresenterObserver& _playerObserver;
    // Game time at which the ground was last left; OnLanded subtracts it from the current time.
    float _lastGroundedTime = 0.0f;
    // Hurt reactions wait until game time reaches this value; zero lets the first hit through at
    // once.
    float _nextDamageReactionTime = 0.0f;
    // Distance since the last step or reset, measured along the velocity.
    float _moveDistance = 0.0f;
    engine::Vector3 _lastPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 _currentPosition{0.0f, 0.0f, 0.0f};
    engine::Vector3 _currentVelocity{0.0f, 0.0f, 0.0f};
};

}  // namespace game
