/*
 * Hands the core subsystem's types to the engine's type registry in a single pass. The function
 * takes the registry by reference, makes one call per type and keeps nothing itself, so the
 * registry holds whatever results. Two kinds of call appear: one for components, one for data
 * assets, with the C++ type given as the template argument. No call uses the result of another,
 * and the types are grouped by subject rather than by kind.
 */
#include "game/core/CoreTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/adverts/AdvertsServiceData.h"
#include "game/core/animation/AnimationGroups.h"
#include "game/core/animation/AnimationUtilities.h"
#include "game/core/animation/TransformAnimations.h"
#include "game/core/animation/UiAnimations.h"
#include "game/core/audio/AudioServiceData.h"
#include "game/core/audio/SoundData.h"
#include "game/core/audio/SoundSettings.h"
#include "game/core/camera/FirstPersonCameraView.h"
#include "game/core/camera/MainCameraView.h"
#include "game/core/camera/SpectatorCameraView.h"
#include "game/core/catalogue/BookServiceData.h"
#include "game/core/catalogue/InventoryServiceData.h"
#include "game/core/catalogue/UnitServiceData.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/reactions/ReactionSound.h"
#include "game/core/reactions/SurfaceMaterialReaction.h"
#include "game/core/reactions/SurfaceView.h"
#include "game/core/reactions/SurfacesServiceData.h"
#include "game/core/scenes/SceneLoaderLifetimeScope.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"
#include "game/core/selection/PlacementServiceData.h"
#include "game/core/selection/SelectionServiceData.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"
#include "game/core/settings/SettingsServiceData.h"
#include "game/core/settings/SettingsView.h"
#include "game/core/units/PlayerStatsData.h"
#include "game/core/units/UnitData.h"
#include "game/core/units/UnitId.h"
#include "game/core/units/UnitView.h"
#include "game/core/utils/DetectionViews.h"

namespace game {

// A new core type needs its header included above and one line here. The call must suit the type's
// base: a class derived from engine::DataAsset, as AdvertsServiceData is, goes through
// RegisterDataAsset. No type is listed twice, so look through the whole body before adding one.
void RegisterCoreTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<BootstrapperLifetimeScope>();
    registry.RegisterComponent<SceneLoaderLifetimeScope>();
    registry.RegisterComponent<SceneLoaderView>();
    registry.RegisterComponent<CoroutineView>();
    registry.RegisterDataAsset<SceneServiceData>();
    registry.RegisterDataAsset<SettingsServiceData>();
    // AdvertsServiceData carries the privacy URL and the production switch that AdvertsService
    // reads. Its ENGINE_FIELDS list names those two fields, and a field added to the class belongs
    // in that list too.
    registry.RegisterDataAsset<AdvertsServiceData>();
    registry.RegisterDataAsset<SelectionServiceData>();
    registry.RegisterDataAsset<PlacementServiceData>();
    registry.RegisterComponent<SettingsView>();
    // UI animation components.
    registry.RegisterComponent<AnimationChangeLocalRotation>();
    registry.RegisterComponent<AnimationChangeLocalScale>();
    registry.RegisterComponent<AnimationFloatProgress>();
    registry.RegisterComponent<AnimationRotateTransform>();
    registry.RegisterComponent<AnimationShakeTransform>();
    registry.RegisterComponent<UIAnimationChangeCanvasGroupAlpha>();
    registry.RegisterComponent<UIAnimationChangeGradientColor>();
    registry.RegisterComponent<UIAnimationChangeGradientRotation>();
    registry.RegisterComponent<UIAnimationChangeGraphicColor>();
    registry.RegisterComponent<UIAnimationChangeImageColor>();
    registry.RegisterComponent<UIAnimationChangeImageSprite>();
    registry.RegisterComponent<UIAnimationChangeShadowColor>();
    registry.RegisterComponent<UIMoveAnchoredPosition>();
    registry.RegisterComponent<AnimationParallelGroup>();
    registry.RegisterComponent<AnimationSequenceGroup>();
    registry.RegisterComponent<AnimationStarter>();
    // The animation components end above this line; from here the calls are for data assets again,
    // starting with display and audio.
    registry.RegisterDataAsset<DisplayServiceData>();
    registry.RegisterDataAsset<AudioServiceData>();
    registry.RegisterDataAsset<SoundSettings>();
    registry.RegisterDataAsset<SoundData>();
    // Reactions and surfaces.
    registry.RegisterDataAsset<ReactionSound>();
    registry.RegisterDataAsset<SurfaceMaterialReaction>();
    registry.RegisterDataAsset<SurfacesServiceData>();
    registry.RegisterComponent<SurfaceView>();
    // Units, their catalogues and their views.
    registry.RegisterComponent<UnitView>();
    registry.RegisterComponent<CollisionDetectionView>();
    registry.RegisterComponent<TriggerDetectionView>();
    registry.RegisterComponent<DoorView>();
    registry.RegisterComponent<EntranceView>();
    registry.RegisterDataAsset<UnitId>();
    // Held-item poses refer to this type: CharacterRigItem names its item kind through an AssetRef
    // to UnitData, and CharacterRig keys its pose map by UnitData pointer, so two separate
    // UnitData objects count as two kinds even when their contents match.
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
