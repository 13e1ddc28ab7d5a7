#include "game/characters/ai/AIHurtBoxView.h"

#include "engine/scene/GameObject.h"
#include "game/core/presenters/IDamageSystem.h"

namespace game {

void AIHurtBoxView::Inject(engine::di::IObjectResolver& resolver) {
    Construct(resolver.TryResolve<IDamageSystem>());
}

void AIHurtBoxView::Construct(std::shared_ptr<IDamageSystem> damageSystem) {
    _damageSystem = std::move(damageSystem);
}

void AIHurtBoxView::Awake() {
    // What an editor would fill in: the collider beside the view and the unit above it.
    if (!hurtbox) hurtbox = GetComponent<engine::physics::Collider>();
    if (!unitView) unitView = GetComponentInParent<UnitView>();
}

void AIHurtBoxView::Trigger() {
    StartRoutine(TriggerRoutine(engine::Ref<AIHurtBoxView>(this), delay, duration));
}

engine::Routine AIHurtBoxView::TriggerRoutine(engine::Ref<AIHurtBoxView> self, float delay, float duration) {
    if (delay > 0.0f) co_await engine::WaitForSeconds(delay);
    if (!self) co_return;
    if (engine::physics::Collider* collider = self->hurtbox.Get()) collider->SetEnabled(true);
    co_await engine::WaitForSeconds(duration);
    if (!self) co_return;
    if (engine::physics::Collider* collider = self->hurtbox.Get()) collider->SetEnabled(false);
}

void AIHurtBoxView::OnTriggerEnter(engine::physics::Collider& other) {
    if (!_damageSystem) return;
    const AIAttackItem* item = attackItem.Get();
    UnitView* receiver = other.GetGameObject().GetComponent<UnitView>();
    // The monster's own capsule sits inside its hurt boxes; a monster never hits itself.
    if (!receiver || receiver == unitView.Get()) return;
    const float amount = item ? item->Damage().Rand() : 0.0f;
    _damageSystem->Damage(unitView.Get(), receiver, amount);
}

}  // namespace game
