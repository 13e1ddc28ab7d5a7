/*
 * Poses the body around a held item. The constructor maps item kinds to poses; TryRig finds the
 * pose for an item and loads its targets and weights into the IK, and UnsetRig takes them out
 * again. While an item is rigged, each view rotation event solves the IK and then places the item
 * from its pose points. The item is placed even when there is no IK.
 */
#include "game/characters/rig/CharacterRig.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/characters/motor/ControllerEvents.h"
#include "game/core/presenters/ItemPresenter.h"
#include "game/core/units/UnitView.h"

namespace game {

namespace {

// Shorter lengths count as no direction, which avoids dividing by almost nothing when the two
// points coincide.
constexpr float kSecondaryDirectionEpsilon = 0.00001f;

}  // namespace

CharacterRig::CharacterRig(IControllerSubscriptions& controllerSubscriptions, engine::anim::HumanoidIK* ik,
                           const CharacterRigSettings& settings)
    : _settings(settings), _ik(ik) {
    for (const CharacterRigItem& item : _settings.rigs) {
        const UnitData* kind = item.GetUnitData();
        if (!kind) {
            engine::Log::Warning("[CharacterRig] A held-item pose names no item kind; it is ignored");
            continue;
        }
        // The map holds addresses of entries in _settings.rigs, so that list must not change while
        // the rig is in use. emplace leaves an existing key alone, which is what keeps the first
        // pose.
        if (!_rigMap.emplace(kind, &item).second)
            engine::Log::Warning("[CharacterRig] Two held-item poses for the kind '" + kind->typeId +
                                 "': the first is kept");
    }
    _viewRotationSubscription =
        controllerSubscriptions.OnViewRotationUpdatedEvent().Connect(this, &CharacterRig::Update);
}

// Stops Update from being driven by the view rotation; clearing the pose itself is the work of
// UnsetRig.
void CharacterRig::Dispose() { _viewRotationSubscription.Reset(); }

void CharacterRig::UnsetRig() {
    _isRigged = false;
    _riggedItem.Reset(nullptr);
    ResetBiped();
    ResetRig();
}

void CharacterRig::ResetBiped() {
    engine::anim::HumanoidIK* ik = _ik.Get();
    if (!ik) return;
    ik->SetWeight(0.0f);
    ik->SetMaintainHeadRotationWeight(0.0f);
}

void CharacterRig::ResetRig() {
    if (!_rig) return;
    if (engine::anim::HumanoidIK* ik = _ik.Get()) {
        // Walks the same effectors and chains that TryRig set, which is why _rig may be cleared
        // only afterwards.
        for (const BipedEffectorRigItem& effector : _rig->bipedRig.effectors) {
            ik->SetEffectorTarget(effector.effector, nullptr);
            ik->SetEffectorPositionWeight(effector.effector, 0.0f);
            ik->SetEffectorRotationWeight(effector.effector, 0.0f);
            ik->SetEffectChildNodes(effector.effector, false);
        }
        for (const BipedChainRigItem& chain : _rig->bipedRig.chains) {
            ik->SetBendGoal(chain.chain, nullptr);
            ik->SetBendGoalWeight(chain.chain, 0.0f);
        }
    }
    _rig = nullptr;
}

void CharacterRig::TryRig(ItemPresenter& item) {
    // The old pose goes first, since the new one may not use the same effectors and the unused
    // ones would keep their targets. An item with no pose thus leaves the body unrigged.
    UnsetRig();
    UnitView* view = item.GetView();
    const UnitData* kind = view ? view->data.Get() : nullptr;
    auto found = kind ? _rigMap.find(kind) : _rigMap.end();
    if (found == _rigMap.end()) return;

    _rig = found->second;
    _isRigged = true;
    _riggedItem.Reset(&view->GetTransform());
    engine::anim::HumanoidIK* ik = _ik.Get();
    if (!ik) return;
    const BipedRig& biped = _rig->bipedRig;
    ik->SetWeight(biped.weight);
    ik->SetMaintainHeadRotationWeight(biped.maintainHeadRotation);
    for (const BipedEffectorRigItem& effector : biped.effectors) {
        ik->SetEffectorTarget(effector.effector, effector.target.Get());
        ik->SetEffectorPositionWeight(effector.effector, effector.positionWeight);
        ik->SetEffectorRotationWeight(effector.effector, effector.rotationWeight);
        ik->SetEffectChildNodes(effector.effector, effector.effectChildNodes);
    }
    for (const BipedChainRigItem& chain : biped.chains) {
        ik->SetBendGoal(chain.chain, chain.bendGoal.Get());
        ik->SetBendGoalWeight(chain.chain, chain.weight);
    }
}

void CharacterRig::Update(const engine::Vector3&) {
    if (!_isRigged) return;
    // Solving comes first so that pose points attached to solved bones are read in their new
    // place.
    if (engine::anim::HumanoidIK* ik = _ik.Get()) ik->Solve();
    UpdateRiggedItem();
}

void CharacterRig::UpdateRiggedItem() {
    engine::Transform* item = _riggedItem.Get();
    if (!item || !_rig) return;
    const InventoryItemRig& pose = _rig->itemRig;
    engine::Transform* main = pose.mainPoint.Get();
    if (!main) return;
    const engine::Quaternion mainRotation = main->GetRotation();
    // With an unrotated main point at (1, 1, 0) and a local position of (0, 0, 0.1), the item goes
    // to (1, 1, 0.1).
    const engine::Vector3 position = main->GetPosition() + mainRotation * pose.localPosition;
    engine::Quaternion rotation = mainRotation * engine::quat::Euler(pose.localRotation);
    if (engine::Transform* secondary = pose.secondaryPoint.Get()) {
        // The line between the points is brought into the main point's space, because the rotation
        // it is multiplied onto already contains mainRotation. An unrotated main point at (1, 1,
        // 0) and a secondary one at (1, 1, 2) give (0, 0, 2), so the length is 2 and the direction
        // (0, 0, 1).
        const engine::Vector3 local =
            engine::quat::Inverse(mainRotation) * (secondary->GetPosition() - main->GetPosition());
        const float length = engine::vec::Magnitude(local);
        const engine::Vector3 direction =
            length < kSecondaryDirectionEpsilon ? engine::vec::Zero : local / length;
        rotation = rotation * engine::quat::LookRotation(direction, engine::vec::Up);
    }
    item->SetPositionAndRotation(position, rotation);
}

}  // namespace game
