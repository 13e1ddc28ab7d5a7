#include "game/gameplay/terminal/TerminalSpawner.h"

#include <utility>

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
    return unit && _database->GetPrefab(*unit).asset && _view->Position();
}

void TerminalSpawner::SpawnFlashlight() {
    const std::shared_ptr<UnitData>& unit = _shopService->GetFlashlightUnitData();
    const engine::Transform* point = _view->Position();
    if (!unit || !point) return;
    const engine::Vector3 position = point->GetPosition();
    UnitView* view = _spawner->Instantiate(*unit, position, point->GetRotation());
    if (!view) return;
    engine::Transform& transform = view->GetTransform();
    const PlaceResult place = _placement->TryGetPlace(transform, position);
    if (place.HasResult) transform.SetPositionAndRotation(place.Position, place.Rotation);
}

}  // namespace game
