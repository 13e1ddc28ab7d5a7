#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/di/LifetimeScope.h"
#include "game/app/GameLifetimeData.h"

namespace game {

// The root scope: lives for the whole run, owns the objects kept across scene loads and
// every application-wide service. Every scene scope is its child.
class GameLifetimeScope : public engine::di::LifetimeScope {
public:
    engine::AssetRef<GameLifetimeData> data;

    static constexpr const char* TemplateAddress = "templates/GameLifetimeScope";

    // Makes the root scope from its template, kept across scene loads, as the program does
    // first. Throws AssetException when the template cannot be loaded; a scope that could not
    // be built is returned unbuilt (the log says why).
    static GameLifetimeScope& StartFromTemplate();

    // The build callback: forces the creation of the persistent objects, then initialises
    // the services that must be ready before the first scene starts.
    static void PrepareSystems(engine::di::IObjectResolver& resolver);

    ENGINE_FIELDS_DERIVED(GameLifetimeScope, engine::di::LifetimeScope, data)

protected:
    void Configure(engine::di::ContainerBuilder& builder) override;

private:
    void RegisterPersistentSystems(engine::di::ContainerBuilder& builder);
    void RegisterSceneService(engine::di::ContainerBuilder& builder);
    void RegisterDisplayService(engine::di::ContainerBuilder& builder);
    void RegisterCoroutinesService(engine::di::ContainerBuilder& builder);
    void RegisterInputMaster(engine::di::ContainerBuilder& builder);
    void RegisterAudioService(engine::di::ContainerBuilder& builder);
    void RegisterPoolService(engine::di::ContainerBuilder& builder);
    void RegisterSettingsService(engine::di::ContainerBuilder& builder);
    void RegisterTimeScaleService(engine::di::ContainerBuilder& builder);
    void RegisterAdvertsService(engine::di::ContainerBuilder& builder);
    void RegisterAnalyticsService(engine::di::ContainerBuilder& builder);
    // The online stack, registered last: the services platform of this application, then the
    // services in the order the stack's later parts slot into.
    void RegisterNetworkService(engine::di::ContainerBuilder& builder);
};

}  // namespace game
