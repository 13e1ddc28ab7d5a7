#pragma once

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/motor/CharacterMotor.h"
#include "engine/nav/Seeker.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/ai/AIAgentData.h"
#include "game/characters/ai/AIAgentReactionsData.h"
#include "game/characters/ai/AICharacterAnimatorEventsView.h"
#include "game/characters/ai/AIHurtBoxView.h"
#include "game/characters/data/CharacterReactionsData.h"
#include "game/characters/motor/CharacterControllerData.h"

namespace game {

class AICharacterAnimator;
class CharacterController;
class IAICharacter;
class IAICharacterFactory;

// A monster's body in the scene. When the scope injects it, it asks the bound factory for the
// character that assembles the body and keeps it until the object goes. The forwarding getters
// require that character.
class AICharacterView : public engine::Component, public engine::di::IInjectable {
public:
    engine::Ref<engine::motor::CharacterMotor> motor;
    engine::AssetRef<CharacterControllerData> data;
    engine::AssetRef<CharacterReactionsData> reactionsData;
    engine::AssetRef<AIAgentData> aiAgentData;
    engine::AssetRef<AIAgentReactionsData> aiReactionsData;
    engine::Ref<engine::anim::Animator> animations;
    engine::Ref<engine::Transform> viewRoot;
    engine::Ref<engine::nav::Seeker> seeker;
    engine::Ref<AICharacterAnimatorEventsView> animatorEvents;
    std::vector<engine::Ref<AIHurtBoxView>> hurtBoxes;
    ENGINE_FIELDS(AICharacterView, motor, data, reactionsData, aiAgentData, aiReactionsData, animations,
                  viewRoot, seeker, animatorEvents, hurtBoxes)

    // Raised once the character exists.
    engine::Event<> OnConstructedEvent;

    AICharacterView();
    ~AICharacterView() override;

    void Inject(engine::di::IObjectResolver& resolver) override;
    void Construct(IAICharacterFactory& factory);

    engine::motor::CharacterMotor* Motor() const { return motor.Get(); }
    const CharacterControllerData* Data() const { return data.Get(); }
    const CharacterReactionsData* ReactionsData() const { return reactionsData.Get(); }
    const AIAgentData* AiAgentData() const { return aiAgentData.Get(); }
    const AIAgentData* GetAiAgentData() const { return aiAgentData.Get(); }
    const AIAgentReactionsData* AiReactionsData() const { return aiReactionsData.Get(); }
    engine::anim::Animator* Animations() const { return animations.Get(); }
    engine::Transform* ViewRoot() const { return viewRoot.Get(); }
    AICharacterAnimatorEventsView* AnimatorEvents() const { return animatorEvents.Get(); }
    const std::vector<engine::Ref<AIHurtBoxView>>& HurtBoxes() const { return hurtBoxes; }
    // The path requester the agent moves by (and hosts its routines on); none when missing.
    engine::nav::Seeker* GetSeeker() const { return seeker.Get(); }

    bool HasCharacter() const { return _character != nullptr; }
    // Throw NullReferenceException naming the object when there is no character.
    IAICharacter& GetCharacter() const;
    CharacterController& GetController() const;
    AICharacterAnimator& GetAnimator() const;

protected:
    void OnDestroy() override;

private:
    std::unique_ptr<IAICharacter> _character;
};

}  // namespace game
