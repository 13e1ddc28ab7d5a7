#include "engine/core/Exceptions.h"
#include "engine/nav/Seeker.h"
#include "engine/scene/GameObject.h"
#include "game/characters/ai/AICharacterView.h"
#include "game/core/presenters/MonsterPresenter.h"
#include "game/gameplay/ai/AIAgent.h"
#include "game/gameplay/ai/AISeekerAdapter.h"

namespace game {

AIAgentBody AIAgentBody::Of(MonsterPresenter& presenter) {
    UnitView* view = presenter.GetView();
    const std::string name = view ? view->GetName() : std::string("?");
    AICharacterView* character = presenter.GetCharacterView<AICharacterView>();
    if (!character || !character->HasCharacter())
        throw engine::NullReferenceException("The monster '" + name + "' has no constructed AICharacterView");
    if (!character->aiAgentData.asset)
        throw engine::NullReferenceException("The monster '" + name + "' has no AIAgentData");
    AIAgentBody body;
    body.data = character->aiAgentData.asset;
    body.controller = &character->GetController();
    body.animator = &character->GetAnimator();
    // Without a seeker the monster cannot walk, and its routines run on its unit (which ends
    // them with its object just the same).
    body.routineHost = view;
    if (engine::nav::Seeker* seeker = character->GetSeeker()) {
        body.seeker = std::make_shared<AISeekerAdapter>(*seeker);
        body.routineHost = seeker;
    }
    return body;
}

}  // namespace game
