#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/di/LifetimeScope.h"
#include "engine/scene/Ref.h"
#include "game/characters/player/PlayerCharacterView.h"
#include "game/gameplay/scope/GameplayLifetimeData.h"
#include "game/gameplay/scope/GameplaySteps.h"

namespace game {

// The single-player game scene's scope, a child of the root scope. Its registrations run in a
// fixed order of steps, the ones every game scope shares (GameplaySteps, with the single-player
// classes bound at their seams) and its own (the scope presenter, the spawn and the storage);
// the build callback, registered first, injects the units placed in the scene and then creates
// what must exist from the start. Entry points run, within each phase, in the order they are registered:
//   start      GameSettingsService, KPlayer
//   tick       SelectionService, StationFeature, OxygenSystem, StaminaSystem, EnergySystem,
//              WeatherSystem, AISystem, LootSystem
//   post-tick  KPlayer
//   post-late  LifecycleSystem (the ordered post-late ticks, then the finish ticks)
// and everything disposable the scope made is disposed with it, in reverse creation order.
class GameplayLifetimeScope : public engine::di::LifetimeScope {
public:
    engine::AssetRef<GameplayLifetimeData> data;
    // The local player's body in the scene, which the player control drives.
    engine::Ref<PlayerCharacterView> playerView;

    ENGINE_FIELDS_DERIVED(GameplayLifetimeScope, engine::di::LifetimeScope, data, playerView)

    // Injects the scene's units, then resolves the objects that must exist before the first
    // frame, in their order; one that cannot be made is logged and the rest still are.
    void OnBuildCallback(engine::di::IObjectResolver& resolver);

protected:
    void Configure(engine::di::ContainerBuilder& builder) override;

private:
    // The single-player classes behind the seams the online game scope binds otherwise.
    GameplayPeerBindings SinglePlayerBindings();

    // The steps only the single-player scope makes.
    static void RegisterScopePresenter(engine::di::ContainerBuilder& builder);
    static void RegisterSpawnService(engine::di::ContainerBuilder& builder);
    static void RegisterStorageService(engine::di::ContainerBuilder& builder);
};

}  // namespace game
