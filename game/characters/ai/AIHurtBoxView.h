#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/di/IObjectResolver.h"
#include "engine/physics/Collider.h"
#include "engine/routines/RoutineHost.h"
#include "engine/scene/Ref.h"
#include "game/characters/ai/AIAnimationData.h"
#include "game/core/units/UnitView.h"

namespace game {

class IDamageSystem;

// One attack trigger of a monster. `Trigger` opens its collider after `delay` for `duration`
// seconds; every unit that enters it meanwhile is damaged once per entry through the scope's
// damage system. Overlapping openings share the collider: the first to end closes it.
class AIHurtBoxView : public engine::RoutineHost, public engine::di::IInjectable {
public:
    engine::Ref<UnitView> unitView;
    engine::Ref<engine::physics::Collider> hurtbox;
    engine::AssetRef<AIAttackItem> attackItem;
    float delay = 0.0f;
    float duration = 0.1f;

    ENGINE_FIELDS(AIHurtBoxView, unitView, hurtbox, attackItem, delay, duration)

    void Inject(engine::di::IObjectResolver& resolver) override;
    void Construct(std::shared_ptr<IDamageSystem> damageSystem);

    const AIAttackItem* GetAttackItem() const { return attackItem.Get(); }
    void Trigger();

protected:
    void Awake() override;
    void OnTriggerEnter(engine::physics::Collider& other) override;

private:
    static engine::Routine TriggerRoutine(engine::Ref<AIHurtBoxView> self, float delay, float duration);

    std::shared_ptr<IDamageSystem> _damageSystem;
};

}  // namespace game
