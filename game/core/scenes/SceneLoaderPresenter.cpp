/*
 * Passes load progress to the slider and destroys the view on disposal. Both check the view first,
 * since it can be destroyed while the pointer is still held.
 */
#include "game/core/scenes/SceneLoaderPresenter.h"

#include "engine/scene/Object.h"

namespace game {

SceneLoaderPresenter::SceneLoaderPresenter(std::shared_ptr<SceneLoaderView> view) : _view(std::move(view)) {}

void SceneLoaderPresenter::SetProgress(float value) {
    if (!_view || _view->IsDestroyed()) return;
    if (auto* slider = _view->progressSlider.Get()) slider->SetValue(value);
}

void SceneLoaderPresenter::Dispose() {
    if (_view && !_view->IsDestroyed()) engine::Object::Destroy(_view.get());
}

}  // namespace game
