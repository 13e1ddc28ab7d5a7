/*
 * Binds an entrance unit to its EntranceView, from which both teleport positions are read on
 * request.
 */
#include "game/core/presenters/EntrancePresenter.h"

#include "engine/core/Exceptions.h"
#include "engine/scene/GameObject.h"

namespace game {

void EntrancePresenter::Initialize(UnitView& view, std::shared_ptr<InteractableModel> model) {
    InteractablePresenter::Initialize(view, std::move(model));
    _entranceView = view.GetComponent<EntranceView>();
    // Failing here keeps the position getters, which use the view unchecked, from meeting a
    // missing one.
    if (!_entranceView)
        throw engine::NullReferenceException("[EntrancePresenter] The entrance '" + view.GetName() +
                                             "' has no EntranceView");
}

}  // namespace game
