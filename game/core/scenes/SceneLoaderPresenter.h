/*
 * Stands between a running load and the loading screen: SceneService feeds it progress through
 * SetProgress, and Dispose takes the view down.
 */
#pragma once

#include <memory>

#include "engine/core/Disposable.h"
#include "engine/di/Lifetime.h"
#include "game/core/scenes/SceneLoaderView.h"

namespace game {

class SceneLoaderPresenter : public engine::IDisposable {
public:
    using Inject = engine::di::Inject<SceneLoaderView>;

    explicit SceneLoaderPresenter(std::shared_ptr<SceneLoaderView> view);

    void SetProgress(float value);
    // Destroys the view component.
    void Dispose() override;

private:
    std::shared_ptr<SceneLoaderView> _view;
};

}  // namespace game
