#include "game/core/CoreTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/core/adverts/AdvertsServiceData.h"
#include "game/core/animation/AnimationGroups.h"
#include "game/core/animation/AnimationUtilities.h"
#include "game/core/animation/TransformAnimations.h"
#include "game/core/animation/UiAnimations.h"
#include "game/core/scenes/SceneLoaderLifetimeScope.h"
#include "game/core/scenes/SceneLoaderView.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/scope/BootstrapperLifetimeScope.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/DisplayServiceData.h"
#include "game/core/settings/SettingsServiceData.h"
#include "game/core/settings/SettingsView.h"

namespace game {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    registry.RegisterComponent<BootstrapperLifetimeScope>();
    registry.RegisterComponent<SceneLoaderLifetimeScope>();
    registry.RegisterComponent<SceneLoaderView>();
    registry.RegisterComponent<CoroutineView>();
    registry.RegisterDataAsset<SceneServiceData>();
    registry.RegisterDataAsset<SettingsServiceData>();
    registry.RegisterDataAsset<AdvertsServiceData>();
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
    registry.RegisterDataAsset<DisplayServiceData>();
}

}  // namespace game
