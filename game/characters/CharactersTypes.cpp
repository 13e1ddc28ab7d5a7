/*
 * Registers the characters subsystem's types: data assets for the player and the monsters, then
 * the components placed on objects, with the motor's types added by a function of their own. The
 * game-wide registration calls it after the core types and before the gameplay types.
 */
#include "game/characters/CharactersTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AIAgentReactionsData.h"
#include "game/characters/ai/AIAnimationData.h"
#include "game/characters/ai/AICharacterAnimatorEventsView.h"
#include "game/characters/ai/AICharacterView.h"
#include "game/characters/ai/AIHurtBoxView.h"
#include "game/characters/camera/KPlayerCamera.h"
#include "game/characters/camera/RespawnView.h"
#include "game/characters/data/CharacterReactionsData.h"
#include "game/characters/data/PlayerAlertsData.h"
#include "game/characters/data/PlayerRaycastData.h"
#include "game/characters/data/PlayerReactionsData.h"
#include "game/characters/input/OnScreenButtonExtra.h"
#include "game/characters/input/UIPropagateOverTouch.h"
#include "game/characters/inventory/CharacterFlashlightView.h"
#include "game/characters/motor/CharacterMotorTypes.h"
#include "game/characters/player/PlayerCharacterView.h"

namespace game {

// Each type goes through the call that matches its base: RegisterDataAsset for tuning data such as
// AIAgentData, RegisterComponent for what sits on a scene object. A new type needs a line here as
// well as its include above.
void RegisterCharactersTypes(engine::TypeRegistry& registry) {
    registry.RegisterDataAsset<PlayerAlertsData>();
    registry.RegisterDataAsset<PlayerRaycastData>();
    registry.RegisterDataAsset<PlayerReactionsData>();
    registry.RegisterDataAsset<CharacterReactionsData>();
    // The motor keeps its own list, so a new motor type is added there and not here.
    RegisterCharacterMotorTypes(registry);
    registry.RegisterComponent<OnScreenButtonExtra>();
    registry.RegisterComponent<UIPropagateOverTouch>();
    registry.RegisterComponent<PlayerCharacterView>();
    registry.RegisterComponent<CharacterFlashlightView>();
    registry.RegisterComponent<RespawnView>();
    registry.RegisterComponent<KPlayerCamera>();
    registry.RegisterDataAsset<AIAnimationData>();
    // Has no include under its own name; its declaration arrives through one of the AI headers
    // above.
    registry.RegisterDataAsset<AIAttackItem>();
    registry.RegisterDataAsset<AIAgentReactionsData>();
    registry.RegisterDataAsset<AIAgentData>();
    registry.RegisterComponent<AICharacterAnimatorEventsView>();
    registry.RegisterComponent<AIHurtBoxView>();
    registry.RegisterComponent<AICharacterView>();
}

}  // namespace game
