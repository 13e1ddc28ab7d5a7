#include "game/core/CoreTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/pool/PoolTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/core/scenes/SceneLoaderLifetimeScope.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"
#include "game/core/scope/GameLifetimeData.h"
#include "game/core/scope/GameLifetimeScope.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"

namespace game {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    engine::ui::RegisterUiTypes(registry);
    engine::render::RegisterRenderTypes(registry);
    engine::pool::RegisterPoolTypes(registry);
    registry.RegisterComponent<GameLifetimeScope>();
    registry.RegisterComponent<BootstrapperLifetimeScope>();
    registry.RegisterComponent<SceneLoaderLifetimeScope>();
    registry.RegisterComponent<SceneLoaderView>();
    registry.RegisterComponent<CoroutineView>();
    registry.RegisterDataAsset<GameLifetimeData>();
    registry.RegisterDataAsset<SceneServiceData>();
    registry.RegisterDataAsset<DisplayServiceData>();
}

}  // namespace game
