/*
 * Ties a character's lifetime to its scene object: injection builds it through the bound factory,
 * and destruction disposes and frees it.
 */
#include "game/characters/ai/AICharacterView.h"

#include "engine/core/Exceptions.h"
#include "game/characters/ai/IAICharacter.h"
#include "game/characters/ai/IAICharacterFactory.h"

namespace game {

AICharacterView::AICharacterView() = default;

// Defined here, where IAICharacter is a complete type, as the unique_ptr needs for deletion.
AICharacterView::~AICharacterView() = default;

void AICharacterView::Inject(engine::di::IObjectResolver& resolver) {
    Construct(*resolver.Resolve<IAICharacterFactory>());
}

void AICharacterView::Construct(IAICharacterFactory& factory) {
    // A body injected twice keeps one character: the first is taken apart before the next.
    if (_character) {
        _character->Dispose();
        _character.reset();
    }
    // If the factory throws, the view is left without a character and the event is not raised.
    // Listeners run after the assignment, so they can already call GetCharacter.
    _character = factory.Create(*this);
    OnConstructedEvent.Raise();
}

IAICharacter& AICharacterView::GetCharacter() const {
    if (!_character)
        throw engine::NullReferenceException("The monster body '" + GetName() + "' has no character");
    return *_character;
}

CharacterController& AICharacterView::GetController() const { return GetCharacter().GetController(); }

AICharacterAnimator& AICharacterView::GetAnimator() const { return GetCharacter().GetAnimator(); }

void AICharacterView::OnDestroy() {
    if (!_character) return;
    _character->Dispose();
    _character.reset();
}

}  // namespace game
