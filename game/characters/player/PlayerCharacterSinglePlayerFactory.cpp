/*
 * Creates the single-player character for a view, handing it the four services that the factory
 * received at construction.
 */
#include "game/characters/player/PlayerCharacterSinglePlayerFactory.h"

#include "game/characters/player/PlayerCharacterSinglePlayer.h"

namespace game {

PlayerCharacterSinglePlayerFactory::PlayerCharacterSinglePlayerFactory(
    std::shared_ptr<UnitService> unitService, std::shared_ptr<InventoryService> inventoryService,
    std::shared_ptr<ReactionsService> reactionsService, std::shared_ptr<SurfacesService> surfacesService)
    : _unitService(std::move(unitService)),
      _inventoryService(std::move(inventoryService)),
      _reactionsService(std::move(reactionsService)),
      _surfacesService(std::move(surfacesService)) {}

std::unique_ptr<IPlayerCharacter> PlayerCharacterSinglePlayerFactory::Create(PlayerCharacterView& view) {
    // The shared pointers are passed without moving them, so the factory keeps its own and a
    // second call builds another character on the same services.
    return std::make_unique<PlayerCharacterSinglePlayer>(view, _unitService, _inventoryService,
                                                         _reactionsService, _surfacesService);
}

}  // namespace game
