#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"

namespace engine::motor {
class CharacterMotor;
}

namespace game {

class AIAgentReactionsData;
class AICharacterAnimatorEventsView;
class CharacterReactionsData;
class IControllerSubscriptions;
class ReactionsService;
class SurfacesService;

// A monster's sounds: landings and footsteps by the surface under it (steps follow the
// animation's events, not the distance walked), and its taunt and attack reactions. Missing
// data or services play nothing.
class AICharacterSound : public engine::IDisposable {
public:
    AICharacterSound(engine::motor::CharacterMotor& motor, IControllerSubscriptions& controllerSubscriptions,
                     const CharacterReactionsData* data, const AIAgentReactionsData* aiReactionsData,
                     std::shared_ptr<SurfacesService> surfacesService,
                     std::shared_ptr<ReactionsService> reactionsService,
                     AICharacterAnimatorEventsView* animatorEvents);

    void Dispose() override;

    void OnLeaveGround();
    void OnLanded();
    void OnFootstep();
    void OnTaunt();
    void OnMeleeAttack(const std::string& id);
    void OnRangeAttack(const std::string& id);

private:
    engine::Vector3 Position() const;

    engine::Ref<engine::motor::CharacterMotor> _motor;
    std::vector<engine::Subscription> _controllerSubscriptions;
    const CharacterReactionsData* _data;
    const AIAgentReactionsData* _aiReactionsData;
    std::shared_ptr<SurfacesService> _surfacesService;
    std::shared_ptr<ReactionsService> _reactionsService;
    float _lastGroundedTime = 0.0f;
};

}  // namespace game
