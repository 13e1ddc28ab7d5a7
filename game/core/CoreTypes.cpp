#include "game/core/CoreTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/audio/AudioServiceData.h"
#include "game/core/audio/SoundData.h"
#include "game/core/audio/SoundSettings.h"
#include "game/core/scenes/SceneLoaderLifetimeScope.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"

namespace game {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<BootstrapperLifetimeScope>();
    registry.RegisterComponent<SceneLoaderLifetimeScope>();
    registry.RegisterComponent<SceneLoaderView>();
    registry.RegisterComponent<CoroutineView>();
    registry.RegisterDataAsset<SceneServiceData>();
    registry.RegisterDataAsset<DisplayServiceData>();
    registry.RegisterDataAsset<AudioServiceData>();
    registry.RegisterDataAsset<SoundSettings>();
    registry.RegisterDataAsset<SoundData>();
}

}  // namespace game
