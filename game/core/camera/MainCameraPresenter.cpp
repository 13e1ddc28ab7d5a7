#include "game/core/camera/MainCameraPresenter.h"

namespace game {

// Keeps a Ref instead of the shared pointer, so each tick must look the view up again and may find
// it gone.
MainCameraPresenter::MainCameraPresenter(std::shared_ptr<MainCameraView> view) : _view(view.get()) {}

void MainCameraPresenter::FinishTick() {
    MainCameraView* view = _view.Get();
    if (!view) return;
    if (engine::render::CameraBrain* brain = view->Brain()) brain->ManualUpdate();
}

}  // namespace game
