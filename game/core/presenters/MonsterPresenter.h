#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/core/presenters/AbstractUnitPresenter.h"
#include "game/core/presenters/IDamageable.h"
#include "game/core/units/UnitModel.h"

namespace game {

// Takes damage for the monster AI.
class MonsterPresenter : public AbstractUnitPresenter<MonsterModel>, public IDamageable {
public:
    // After the health was lowered; the attacker is null for the environment.
    engine::Event<MonsterPresenter&, UnitView*, float> OnMonsterDamagedEvent;

    // The body component of the unit's object. Its type belongs to the characters subsystem,
    // which names it here; null when the object carries none.
    template <class CharacterView>
    CharacterView* GetCharacterView() const {
        UnitView* view = GetView();
        return view ? view->GetComponent<CharacterView>() : nullptr;
    }

    void Damage(UnitView* attacker, float amount) override;
};

}  // namespace game
