/*
 * Calls the registration function of each engine module and game subsystem in turn, then adds the
 * root scope and its data asset. The single registry passed in collects everything. It has to be
 * filled before GameLifetimeScope::StartFromTemplate loads the root template, which names types by
 * their registered names.
 */
#include "game/app/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/assets/SceneBuildList.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/motor/MotorRegistration.h"
#include "engine/nav/NavRegistration.h"
#include "engine/net/NetTypes.h"
#include "engine/online/RelayTransport.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/pool/PoolTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/sdk/SdkTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/app/GameLifetimeData.h"
#include "game/app/GameLifetimeScope.h"
#include "game/characters/CharactersTypes.h"
#include "game/core/CoreTypes.h"
#if GAME_DEBUG_TOOLS
#include "game/debug/DebugTypes.h"
#endif
#include "game/gameplay/GameplayTypes.h"
#include "game/online/OnlineTypes.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    // Engine modules, lowest first.
    engine::RegisterAssetTypes(registry);
    engine::ui::RegisterUiTypes(registry);
    engine::render::RegisterRenderTypes(registry);
    engine::pool::RegisterPoolTypes(registry);
    engine::audio::RegisterAudioTypes(registry);
    engine::anim::RegisterAnimTypes(registry);
    engine::physics::RegisterPhysicsTypes(registry);
    engine::motor::RegisterMotorTypes(registry);
    engine::nav::RegisterNavTypes(registry);
    engine::input::RegisterInputTypes(registry);
    engine::net::RegisterNetTypes(registry);
    engine::online::RegisterOnlineTypes(registry);
    engine::sdk::RegisterSdkTypes(registry);
    // Game subsystems, lowest first.
    RegisterCoreTypes(registry);
    RegisterCharactersTypes(registry);
    RegisterGameplayTypes(registry);
    // The game's own function, found in this namespace; the engine's function of the same name is
    // called above with its full qualification.
    RegisterOnlineTypes(registry);
#if GAME_DEBUG_TOOLS
    // Guarded by the same macro as its include, so both vanish together when the debug tools are
    // switched off.
    RegisterDebugTypes(registry);
#endif
    // The composition root.
    registry.RegisterComponent<GameLifetimeScope>();
    // The scope refers to this asset through its data field, so both types must be known for the
    // template to be complete.
    registry.RegisterDataAsset<GameLifetimeData>();
}

}  // namespace game
