#pragma once

#include <memory>

#include "engine/assets/SceneLoading.h"
#include "engine/di/Lifetime.h"
#include "engine/di/LifetimeScope.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/scenes/SceneLoaderLifetimeScope.h"
#include "game/core/scenes/SceneServiceData.h"
#include "game/core/services/CoroutinesService.h"

namespace game {

// Changes scenes behind the loading screen. Each load is a routine on the shared routine
// service, so it survives the scene that asked for it. Callers set the external scope (the
// parent of the loading screen's scope) right before each load; the load consumes it.
class SceneService : public std::enable_shared_from_this<SceneService> {
public:
    // The scope is the one that registers the service (the root scope): it parents a loading
    // screen whose caller set no scope of its own.
    using Inject = engine::di::Inject<CoroutinesService, SceneServiceData, engine::di::LifetimeScope>;

    static constexpr float LoadingStep = 0.8f;
    static constexpr float ActivationStep = 0.2f;
    // Scene loads outrank other asset work queued in the same frame.
    static constexpr int32_t LoadPriority = 100;

    SceneService(std::shared_ptr<CoroutinesService> coroutinesService, std::shared_ptr<SceneServiceData> data,
                 std::shared_ptr<engine::di::LifetimeScope> fallbackScope);

    void SetLifeTimeScope(engine::di::LifetimeScope* scope);

    void LoadMenu();
    void LoadGame();
    void LoadScene(const engine::SceneRef& reference, engine::Ref<engine::di::LifetimeScope> scope);

    void UnloadPreviousScene(engine::SceneLoadHandle handle);
    void UnloadPreviousScene();

    // The handle of the last scene this service loaded (for tests and the multiplayer scope).
    const engine::SceneLoadHandle& PreviousSceneOperation() const { return _prevSceneOperation; }
    engine::di::LifetimeScope* ExternalScope() const { return _externalScope.Get(); }
    SceneLoaderLifetimeScope* CurrentScope() const { return _currentScope.Get(); }

private:
    static engine::Routine LoadSceneAsync(std::weak_ptr<SceneService> self, engine::SceneRef reference,
                                          engine::Ref<engine::di::LifetimeScope> scope);
    void CreateScope(engine::di::LifetimeScope& scope);
    // Disposes the loading screen this load made (not a later load's, which `_currentScope`
    // may already hold).
    void DisposeScope(const engine::Ref<engine::di::LifetimeScope>& usedScope,
                      const engine::Ref<SceneLoaderLifetimeScope>& loader);

    // The application of the scope that registers the service: its scenes and assets are the
    // ones this service changes, whichever application was stepped last.
    engine::Application& _app;
    std::shared_ptr<CoroutinesService> _coroutinesService;
    std::shared_ptr<SceneServiceData> _data;
    engine::Ref<engine::di::LifetimeScope> _externalScope;
    engine::Ref<engine::di::LifetimeScope> _fallbackScope;
    engine::Ref<SceneLoaderLifetimeScope> _currentScope;
    engine::SceneLoadHandle _prevSceneOperation;
};

}  // namespace game
