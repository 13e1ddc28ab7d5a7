/*
 * Loads a scene without activating it, shows progress on a loading screen, then activates it and
 * lets go of the previous scene's handle. LoadMenu and LoadGame pass the external scope to
 * LoadScene, which starts LoadSceneAsync on the shared routine service. The routine holds the
 * service only weakly while it waits, and locks it again for the clean-up. A failed load leaves
 * the previous handle untouched.
 */
#include "game/core/scenes/SceneService.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/scenes/SceneLoaderPresenter.h"

namespace game {

// The fallback scope must not be null, because it is dereferenced here for the application.
SceneService::SceneService(std::shared_ptr<CoroutinesService> coroutinesService,
                           std::shared_ptr<SceneServiceData> data,
                           std::shared_ptr<engine::di::LifetimeScope> fallbackScope)
    : _app(fallbackScope->GetApplication()),
      _coroutinesService(std::move(coroutinesService)),
      _data(std::move(data)),
      _fallbackScope(fallbackScope.get()) {}

void SceneService::SetLifeTimeScope(engine::di::LifetimeScope* scope) { _externalScope = scope; }

void SceneService::LoadMenu() {
    const engine::Scene* active = _app.Module<engine::SceneManager>().GetActiveScene();
    // The check goes by scene name, not by reference. With the menu already active, no loading
    // screen is made.
    if (active && active->IsValid() && active->GetName() == SceneServiceData::MenuScene) return;
    LoadScene(_data->menuSceneReference, _externalScope);
}

void SceneService::LoadGame() { LoadScene(_data->gameSceneReference, _externalScope); }

void SceneService::LoadScene(const engine::SceneRef& reference,
                             engine::Ref<engine::di::LifetimeScope> scope) {
    // weak_from_this needs the service to be owned by a shared_ptr; otherwise the lock in the
    // routine fails and it ends at once.
    _coroutinesService->StartCoroutine(LoadSceneAsync(weak_from_this(), reference, std::move(scope)));
}

void SceneService::CreateScope(engine::di::LifetimeScope& scope) {
    auto& created = scope.CreateChildFromTemplate(_data->sceneLoaderLifetimeScope);
    // The loading screen outlives the scene it was asked from: that scene is replaced
    // while the bar still shows the activation.
    engine::Object::DontDestroyOnLoad(&created);
    _currentScope = &created;
}

void SceneService::DisposeScope(const engine::Ref<engine::di::LifetimeScope>& usedScope,
                                const engine::Ref<SceneLoaderLifetimeScope>& loader) {
    // Cleared only if it is still the scope this load used, so a scope set for another load during
    // the wait is kept.
    if (_externalScope == usedScope) _externalScope = nullptr;
    if (SceneLoaderLifetimeScope* own = loader.Get()) own->DisposeScope();
    if (_currentScope == loader) _currentScope = nullptr;
}

// Called once the new scene is active, so the old handle is held until its replacement has
// arrived.
void SceneService::UnloadPreviousScene(engine::SceneLoadHandle handle) {
    if (_prevSceneOperation.IsValid()) _prevSceneOperation.Release();
    _prevSceneOperation = std::move(handle);
}

void SceneService::UnloadPreviousScene() {
    if (_prevSceneOperation.IsValid()) _prevSceneOperation.Release();
}

engine::Routine SceneService::LoadSceneAsync(std::weak_ptr<SceneService> weakSelf, engine::SceneRef reference,
                                             engine::Ref<engine::di::LifetimeScope> scope) {
    auto self = weakSelf.lock();
    if (!self) co_return;

    // A load nobody set a scope for is parented to the root scope rather than to nothing.
    engine::Ref<engine::di::LifetimeScope> parent = scope ? scope : self->_fallbackScope;
    if (!parent) {
        engine::Log::Error("[Scene] No scope to parent the loading screen of " + reference.address);
        co_return;
    }
    self->CreateScope(*parent);
    // The routine keeps its own reference, because a later load may replace _currentScope while
    // this one waits.
    const engine::Ref<SceneLoaderLifetimeScope> loader = self->_currentScope;
    engine::AssetDatabase& assets = self->_app.Module<engine::AssetDatabase>();
    std::shared_ptr<SceneLoaderPresenter> presenter;
    if (auto* created = loader.Get(); created && created->IsBuilt())
        presenter = created->GetContainer()->Resolve<SceneLoaderPresenter>();
    auto setProgress = [&presenter](float value) {
        if (presenter) presenter->SetProgress(value);
    };
    // Drops the strong reference before the first wait, so that a long load does not keep the
    // service alive.
    self.reset();

    engine::SceneLoadHandle handle =
        assets.LoadSceneAsync(reference.address, /*activateOnLoad=*/false, LoadPriority);
    setProgress(0.0f);
    while (!handle.IsDone()) {
        // Loading fills the first 0.8 of the bar: at half done it shows 0.8 * 0.5 = 0.4.
        setProgress(LoadingStep * handle.PercentComplete());
        co_await engine::NextFrame();
    }

    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
        // The current scene stays; the loading screen goes and the failed load is released.
        // The asset database has already logged why.
        if (auto service = weakSelf.lock()) service->DisposeScope(scope, loader);
        handle.Release();
        co_return;
    }

    engine::AsyncOperation activation = handle.Result().ActivateAsync();
    setProgress(LoadingStep);
    while (!activation.IsDone()) {
        // Activation fills the rest: at half done the bar shows 0.8 + 0.2 * 0.5 = 0.9.
        setProgress(LoadingStep + ActivationStep * activation.Progress());
        co_await engine::NextFrame();
    }

    // The service may have gone during the waits, so it is locked again before its state is
    // touched.
    auto service = weakSelf.lock();
    if (!service) co_return;
    service->DisposeScope(scope, loader);
    service->UnloadPreviousScene(handle);
}

}  // namespace game
