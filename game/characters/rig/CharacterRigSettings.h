#pragma once

#include <vector>

#include "engine/anim/HumanoidIK.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/core/units/UnitData.h"

namespace game {

// One effector of the full-body rig as a held item's pose sets it.
struct BipedEffectorRigItem {
    engine::anim::IKEffector effector = engine::anim::IKEffector::Body;
    engine::Ref<engine::Transform> target;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    bool effectChildNodes = false;
    ENGINE_FIELDS(BipedEffectorRigItem, effector, target, positionWeight, rotationWeight, effectChildNodes)

    engine::anim::IKEffector Effector() const { return effector; }
    engine::Transform* Target() const { return target.Get(); }
    float PositionWeight() const { return positionWeight; }
    float RotationWeight() const { return rotationWeight; }
    bool EffectChildNodes() const { return effectChildNodes; }
};

// Where one limb of the rig bends towards while an item is held.
struct BipedChainRigItem {
    engine::anim::IKChain chain = engine::anim::IKChain::LeftArm;
    engine::Ref<engine::Transform> bendGoal;
    float weight = 0.0f;
    ENGINE_FIELDS(BipedChainRigItem, chain, bendGoal, weight)

    engine::anim::IKChain Chain() const { return chain; }
    engine::Transform* BendGoal() const { return bendGoal.Get(); }
    float Weight() const { return weight; }
};

// The body's pose for one kind of held item.
struct BipedRig {
    float weight = 1.0f;
    float maintainHeadRotation = 1.0f;
    std::vector<BipedEffectorRigItem> effectors;
    std::vector<BipedChainRigItem> chains;
    ENGINE_FIELDS(BipedRig, weight, maintainHeadRotation, effectors, chains)

    float Weight() const { return weight; }
    float MaintainHeadRotation() const { return maintainHeadRotation; }
    const std::vector<BipedEffectorRigItem>& Effectors() const { return effectors; }
    const std::vector<BipedChainRigItem>& Chains() const { return chains; }
};

// Where a held item sits: in the main point's frame, turned towards the secondary point (the
// other hand) for two-handed items.
struct InventoryItemRig {
    engine::Ref<engine::Transform> mainPoint;
    engine::Ref<engine::Transform> secondaryPoint;
    engine::Vector3 localPosition{0.0f, 0.0f, 0.0f};
    // Euler angles in degrees.
    engine::Vector3 localRotation{0.0f, 0.0f, 0.0f};
    ENGINE_FIELDS(InventoryItemRig, mainPoint, secondaryPoint, localPosition, localRotation)

    engine::Transform* MainPoint() const { return mainPoint.Get(); }
    engine::Transform* SecondaryPoint() const { return secondaryPoint.Get(); }
    const engine::Vector3& LocalPosition() const { return localPosition; }
    const engine::Vector3& LocalRotation() const { return localRotation; }
};

struct CharacterRigItem {
    engine::AssetRef<UnitData> unitData;
    BipedRig bipedRig;
    InventoryItemRig itemRig;
    ENGINE_FIELDS(CharacterRigItem, unitData, bipedRig, itemRig)

    const UnitData* GetUnitData() const { return unitData.Get(); }
    const BipedRig& GetBipedRig() const { return bipedRig; }
    const InventoryItemRig& GetItemRig() const { return itemRig; }
};

// The held-item poses of one body, one per item kind.
struct CharacterRigSettings {
    std::vector<CharacterRigItem> rigs;
    ENGINE_FIELDS(CharacterRigSettings, rigs)

    const std::vector<CharacterRigItem>& Rigs() const { return rigs; }
};

}  // namespace game
