/*
 * Assembles one simulated monster body from its scene view and takes it apart again. The
 * constructor checks the mandatory parts, builds each object from those made before it and enables
 * the motor last. The parts meet through the shared controller events and the view's animator
 * events. The view calls Dispose before it destroys this object, and the destructor then drops the
 * controller ahead of everything else.
 */
#include "game/characters/ai/AICharacterLocal.h"

#include <string>

#include "engine/core/Exceptions.h"
#include "engine/motor/CharacterMotor.h"
#include "game/characters/ai/AICharacterAnimator.h"
#include "game/characters/ai/AICharacterSound.h"
#include "game/characters/ai/AICharacterType.h"
#include "game/characters/ai/AICharacterView.h"
#include "game/characters/ai/AIDash.h"
#include "game/characters/ai/AIHurtBoxActivator.h"
#include "game/characters/motor/CharacterCasts.h"
#include "game/characters/motor/CharacterController.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"

namespace game {

namespace {

// Turns a null part into an exception naming both the object and the slot: a body called Orc
// without a motor gives "The monster body 'Orc' has no motor".
template <class T>
T& Required(T* part, const AICharacterView& view, const char* field) {
    if (!part)
        throw engine::NullReferenceException("The monster body '" + view.GetName() + "' has no " + field);
    return *part;
}

}  // namespace

AICharacterLocal::AICharacterLocal(AICharacterView& view, std::shared_ptr<SurfacesService> surfacesService,
                                   std::shared_ptr<ReactionsService> reactionsService) {
    // These three checks run before the first part is built, so a throw leaves no half-assembled
    // body and the motor is not enabled here.
    engine::motor::CharacterMotor& motor = Required(view.Motor(), view, "motor");
    const CharacterControllerData& data = Required(view.Data(), view, "movement data");
    engine::Transform& viewRoot = Required(view.ViewRoot(), view, "view root");
    const std::string& name = view.GetName();

    // Made first because the animator, the sounds and the controller all take a reference to it;
    // it is also the first member declared, so it is destroyed last.
    _controllerEvents = std::make_unique<ControllerEvents>();
    _casts = std::make_unique<CharacterCasts>(motor, data);
    // Monsters record no triggers: no water, zones or ladders for them.
    _casts->DisableOverlapProcessing();
    _characterType = std::make_unique<AICharacterType>(motor, *_casts, data, viewRoot);
    _animator =
        std::make_unique<AICharacterAnimator>(*_controllerEvents, view.Animations(), view.AiAgentData());
    _sounds = std::make_unique<AICharacterSound>(motor, *_controllerEvents, view.ReactionsData(),
                                                 view.AiReactionsData(), std::move(surfacesService),
                                                 std::move(reactionsService), view.AnimatorEvents());
    _controller = std::make_unique<CharacterController>(*_characterType, *_controllerEvents, *_casts, motor);
    _hurtBoxActivator = std::make_unique<AIHurtBoxActivator>(view.AnimatorEvents(), view.HurtBoxes(), name);
    // Has to follow the controller, since the AIDash constructor asks it for its motor.
    _dash = std::make_unique<AIDash>(*_controller, view.AiAgentData(), view.AnimatorEvents(), name);
    motor.SetEnabled(true);
}

// The casts and the character type are declared after the controller, so by member order alone
// they would be destroyed while the controller still referred to them.
AICharacterLocal::~AICharacterLocal() {
    // The motor stops calling the body before any part it calls into goes.
    _controller.reset();
}

void AICharacterLocal::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_animator) _animator->Dispose();
    if (_sounds) _sounds->Dispose();
    if (_hurtBoxActivator) _hurtBoxActivator->Dispose();
    if (_dash) _dash->Dispose();
}

}  // namespace game
