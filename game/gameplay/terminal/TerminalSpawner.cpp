/*
 * Puts a purchased flashlight into the world. The unit is instantiated at the spawn point first,
 * then a placement query looks for a proper resting place, and the unit is moved there if one is
 * found. CanSpawnFlashlight lets the caller test the requirements before any money is taken.
 */
#include "game/gameplay/terminal/TerminalSpawner.h"

#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/core/units/UnitView.h"

namespace game {

TerminalSpawner::TerminalSpawner(std::shared_ptr<TerminalSpawnView> view,
                                 std::shared_ptr<ISpawnService> spawner,
                                 std::shared_ptr<ShopService> shopService,
                                 std::shared_ptr<PlacementService> placement,
                                 std::shared_ptr<UnitDatabaseService> database)
    : _view(std::move(view)),
      _spawner(std::move(spawner)),
      _shopService(std::move(shopService)),
      _placement(std::move(placement)),
      _database(std::move(database)) {}

bool TerminalSpawner::CanSpawnFlashlight() const {
    const std::shared_ptr<UnitData>& unit = _shopService->GetFlashlightUnitData();
    // All three must hold: the shop names a unit, the database has a prefab asset for it, and the
    // view has a spawn point. The null test comes first because the next term dereferences the
    // unit.
    return unit && _database->GetPrefab(*unit).asset && _view->Position();
}

void TerminalSpawner::SpawnFlashlight() {
    const std::shared_ptr<UnitData>& unit = _shopService->GetFlashlightUnitData();
    const engine::Transform* point = _view->Position();
    // Repeats the cheap checks so that a call without a prior CanSpawnFlashlight returns quietly
    // instead of dereferencing null.
    if (!unit || !point) return;
    const engine::Vector3 position = point->GetPosition();
    UnitView* view = _spawner->Instantiate(*unit, position, point->GetRotation());
    if (!view) return;
    engine::Transform& transform = view->GetTransform();
    // The new unit stands at the spawn point with its colliders on: out of the way of the ray,
    // or it would be set down on top of itself.
    std::vector<engine::physics::Collider*> colliders;
    view->GetGameObject().GetComponentsInChildren<engine::physics::Collider>(colliders, true);
    std::vector<engine::physics::Collider*> switchedOff;
    // Only colliders that were on are remembered. One the prefab keeps disabled is therefore still
    // disabled after the loop that turns them back on.
    for (engine::physics::Collider* collider : colliders)
        if (collider->IsEnabled()) {
            collider->SetEnabled(false);
            switchedOff.push_back(collider);
        }
    const PlaceResult place = _placement->TryGetPlace(transform, position);
    // Restored before the result is looked at, so a failed query does not leave the flashlight
    // without collision.
    for (engine::physics::Collider* collider : switchedOff) collider->SetEnabled(true);
    // With no result the unit stays where it was instantiated, at the spawn point.
    if (place.HasResult) transform.SetPositionAndRotation(place.Position, place.Rotation);
}

}  // namespace game
