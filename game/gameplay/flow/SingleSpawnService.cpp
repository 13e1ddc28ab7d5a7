/*
 * Creates unit objects from the prefab that the unit database gives for their data, injects their
 * services, and destroys them again. Failures while spawning are logged and reported as null
 * instead of being thrown, so callers must check the result.
 */
#include "game/gameplay/flow/SingleSpawnService.h"

#include <utility>

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/units/UnitView.h"

namespace game {

SingleSpawnService::SingleSpawnService(std::shared_ptr<engine::di::IObjectResolver> resolver,
                                       std::shared_ptr<UnitDatabaseService> databaseService)
    : _resolver(std::move(resolver)), _databaseService(std::move(databaseService)) {}

UnitView* SingleSpawnService::Instantiate(const UnitData& unitData, const engine::Vector3& position,
                                          const engine::Quaternion& rotation) {
    const engine::TemplateRef<UnitView> prefab = _databaseService->GetPrefab(unitData);
    // Data without a prefab gives null with no log entry.
    if (!prefab.asset) return nullptr;
    engine::SceneManager& scenes = engine::SceneManager::Current();
    UnitView* view = nullptr;
    try {
        // Injected inside the batch, so that the copy's components awake with their services.
        engine::SceneManager::Batch batch(scenes);
        view = &engine::Instantiate(prefab, position, rotation);
        try {
            _resolver->InjectGameObject(view->GetGameObject());
        } catch (...) {
            // Removed while the batch is still open, so that a copy without its services does not
            // stay in the scene.
            scenes.DestroyImmediate(view->GetGameObject());
            throw;
        }
    } catch (...) {
        engine::LogCurrentException("[SingleSpawnService] Unable to spawn '" + prefab.address + "'");
        return nullptr;
    }
    // Its own Awake may have destroyed it.
    return view->IsDestroyed() ? nullptr : view;
}

// Destroys the unit's whole game object, not just the view component.
void SingleSpawnService::Destroy(UnitView& unit) { engine::Object::Destroy(&unit.GetGameObject()); }

}  // namespace game
