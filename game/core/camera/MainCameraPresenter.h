#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "engine/scene/Ref.h"
#include "game/core/camera/MainCameraView.h"
#include "game/core/utils/IOrderedFinishTickable.h"

namespace game {

// Moves the rendering camera once per frame, after everything else has moved.
class MainCameraPresenter : public IOrderedFinishTickable {
public:
    using Inject = engine::di::Inject<MainCameraView>;

    explicit MainCameraPresenter(std::shared_ptr<MainCameraView> view);

    // Asks the brain to update now; nothing once the view or its brain is gone.
    void FinishTick() override;

private:
    engine::Ref<MainCameraView> _view;
};

}  // namespace game
