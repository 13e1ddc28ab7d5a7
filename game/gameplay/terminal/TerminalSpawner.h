/*
 * Declares the spawner the items page uses through ITerminalSpawner, so that page needs to know
 * nothing of prefabs, placement or the scene.
 */
#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/core/selection/PlacementService.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/shop/ShopService.h"
#include "game/gameplay/terminal/ITerminalSpawner.h"
#include "game/gameplay/terminal/TerminalViews.h"

namespace game {

// Spawns the shop's flashlight at the terminal's spawn point and sets it on the ground below.
class TerminalSpawner final : public ITerminalSpawner {
public:
    using Inject = engine::di::Inject<TerminalSpawnView, ISpawnService, ShopService, PlacementService,
                                      UnitDatabaseService>;

    TerminalSpawner(std::shared_ptr<TerminalSpawnView> view, std::shared_ptr<ISpawnService> spawner,
                    std::shared_ptr<ShopService> shopService, std::shared_ptr<PlacementService> placement,
                    std::shared_ptr<UnitDatabaseService> database);

    // Changes nothing, so it can be asked at any time. The answer holds only for the moment: the
    // spawn point and unit are looked up again when spawning.
    bool CanSpawnFlashlight() const override;
    // Reports no failure to the caller, which is why the purchase code asks CanSpawnFlashlight
    // first.
    void SpawnFlashlight() override;

private:
    std::shared_ptr<TerminalSpawnView> _view;
    std::shared_ptr<ISpawnService> _spawner;
    // Consulted only for which unit the flashlight is; no payment happens in this class.
    std::shared_ptr<ShopService> _shopService;
    std::shared_ptr<PlacementService> _placement;
    std::shared_ptr<UnitDatabaseService> _database;
};

}  // namespace game
