#pragma once

#include <map>

#include "engine/anim/HumanoidIK.h"
#include "engine/core/Disposable.h"
#include "engine/core/Subscription.h"
#include "engine/math/Types.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/characters/rig/CharacterRigSettings.h"

namespace game {

class IControllerSubscriptions;
class ItemPresenter;

// Puts a body's hands and head in the pose configured for the kind of item it holds, and
// carries the item with the hands. The rig solves once per view-rotation update, after the
// camera has moved, and only while an item with a pose is held; otherwise every weight is 0.
class CharacterRig : public engine::IDisposable {
public:
    // Two poses for the same item kind: the first is kept and the second reported.
    CharacterRig(IControllerSubscriptions& controllerSubscriptions, engine::anim::HumanoidIK* ik,
                 const CharacterRigSettings& settings);
    CharacterRig(const CharacterRig&) = delete;
    CharacterRig& operator=(const CharacterRig&) = delete;

    void Dispose() override;

    // Shows nothing by itself: poses the body for the item's kind when one is configured, else
    // leaves the rig off (the item is held but not carried by the hands).
    void TryRig(ItemPresenter& item);
    void UnsetRig();
    void ResetBiped();
    void ResetRig();
    // The view-rotation handler.
    void Update(const engine::Vector3& direction);
    void UpdateRiggedItem();

    bool IsRigged() const { return _isRigged; }
    engine::Transform* GetRiggedItem() const { return _riggedItem.Get(); }
    const CharacterRigItem* GetAppliedRig() const { return _rig; }

protected:
    engine::Subscription _viewRotationSubscription;
    // The settings are copied: the map points into this copy.
    CharacterRigSettings _settings;
    std::map<const UnitData*, const CharacterRigItem*> _rigMap;
    engine::Ref<engine::anim::HumanoidIK> _ik;
    const CharacterRigItem* _rig = nullptr;
    bool _isRigged = false;
    engine::Ref<engine::Transform> _riggedItem;
};

}  // namespace game
