/*
 * Declares a factory that holds four shared services and builds a new character for a view on each
 * call to Create.
 */
#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/characters/player/IPlayerCharacterFactory.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"
#include "game/core/units/UnitService.h"

namespace game {

// The single-player scope's factory of player bodies.
class PlayerCharacterSinglePlayerFactory final : public IPlayerCharacterFactory {
public:
    using Inject = engine::di::Inject<UnitService, InventoryService, ReactionsService, SurfacesService>;

    // The parameters come in the same order as the types in the Inject list above, so change the
    // two together.
    PlayerCharacterSinglePlayerFactory(std::shared_ptr<UnitService> unitService,
                                       std::shared_ptr<InventoryService> inventoryService,
                                       std::shared_ptr<ReactionsService> reactionsService,
                                       std::shared_ptr<SurfacesService> surfacesService);

    // The caller owns the result; the factory keeps no pointer to it.
    std::unique_ptr<IPlayerCharacter> Create(PlayerCharacterView& view) override;

private:
    // Shared ownership keeps the services alive for as long as the factory can be called.
    std::shared_ptr<UnitService> _unitService;
    std::shared_ptr<InventoryService> _inventoryService;
    std::shared_ptr<ReactionsService> _reactionsService;
    std::shared_ptr<SurfacesService> _surfacesService;
};

}  // namespace game
