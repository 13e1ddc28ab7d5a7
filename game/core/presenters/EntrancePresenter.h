#pragma once

#include <memory>

#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "game/core/presenters/EntranceView.h"
#include "game/core/presenters/InteractablePresenter.h"

namespace game {

// The two teleport points of the dungeon entrance.
class EntrancePresenter : public InteractablePresenter {
public:
    // Throws engine::NullReferenceException when the unit's object has no EntranceView.
    void Initialize(UnitView& view, std::shared_ptr<InteractableModel> model) override;

    engine::Vector3 GetEntrancePosition() const { return _entranceView->EnterPosition(); }
    engine::Vector3 GetExitPosition() const { return _entranceView->ExitPosition(); }

private:
    engine::Ref<EntranceView> _entranceView;
};

}  // namespace game
