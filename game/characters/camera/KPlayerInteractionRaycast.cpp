/*
 * Finds the unit the player is looking at and reports when it changes. Raycast sweeps a sphere,
 * narrows the hit down to an interactable unit or none, and passes the outcome to SetReceiver,
 * which alone decides whether the event is raised.
 */
#include "game/characters/camera/KPlayerInteractionRaycast.h"

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "game/core/units/UnitView.h"

namespace game {

KPlayerInteractionRaycast::KPlayerInteractionRaycast(std::shared_ptr<PlayerRaycastData> data)
    : _data(std::move(data)) {}

void KPlayerInteractionRaycast::SetReceiver(UnitView* receiver) {
    // A destroyed receiver reads as null, so comparing it with a null argument would show no
    // change; the flag reveals the loss.
    const bool lostToDestruction = receiver == nullptr && _holdsUnit && !_receiver;
    if (receiver == _receiver.Get() && !lostToDestruction) return;
    _receiver = receiver;
    _holdsUnit = receiver != nullptr;
    // Raised last, so subscribers that query this object already see the new receiver.
    OnReceiverChangedEvent.Raise(receiver);
}

void KPlayerInteractionRaycast::Raycast(const engine::Vector3& position, const engine::Vector3& direction) {
    _ray.origin = position;
    _ray.direction = engine::vec::Normalized(direction);
    // Cleared first, so a skipped cast does not leave the previous hit in GetHit.
    _hit = {};
    UnitView* receiver = nullptr;
    const bool hit = _data && _ray.direction != engine::vec::Zero &&
                     engine::physics::Physics::SphereCast(
                         _ray.origin, _data->Radius(), _ray.direction, _hit, _data->Distance(),
                         static_cast<engine::physics::LayerMask>(_data->Layers()),
                         engine::physics::QueryTriggerInteraction::Collide);
    if (hit && _hit.collider) {
        UnitView* view = _hit.collider->GetGameObject().GetComponent<UnitView>();
        if (view && view->data.Get() && view->HasFeature(FeatureFlag::Interact)) receiver = view;
    }
    SetReceiver(receiver);
}

}  // namespace game
