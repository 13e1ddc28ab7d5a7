#include "game/core/CoreTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/camera/FirstPersonCameraView.h"
#include "game/core/camera/MainCameraView.h"
#include "game/core/camera/SpectatorCameraView.h"
#include "game/core/catalogue/BookServiceData.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/catalogue/UnitServiceData.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/scenes/SceneLoaderLifetimeScope.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/core/units/UnitData.h"
#include "game/core/units/UnitId.h"
#include "game/core/units/UnitView.h"

namespace game {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<BootstrapperLifetimeScope>();
    registry.RegisterComponent<SceneLoaderLifetimeScope>();
    registry.RegisterComponent<SceneLoaderView>();
    registry.RegisterComponent<CoroutineView>();
    registry.RegisterDataAsset<SceneServiceData>();
    registry.RegisterDataAsset<DisplayServiceData>();
    // Units, their catalogues and their views.
    registry.RegisterComponent<UnitView>();
    registry.RegisterComponent<DoorView>();
    registry.RegisterComponent<EntranceView>();
    registry.RegisterDataAsset<UnitId>();
    registry.RegisterDataAsset<UnitData>();
    registry.RegisterDataAsset<PlayerStatsData>();
    registry.RegisterDataAsset<UnitServiceData>();
    registry.RegisterDataAsset<InventoryServiceData>();
    registry.RegisterDataAsset<BookServiceData>();
    // Camera views.
    registry.RegisterComponent<FirstPersonCameraView>();
    registry.RegisterComponent<MainCameraView>();
    registry.RegisterComponent<SpectatorCameraView>();
}

}  // namespace game
