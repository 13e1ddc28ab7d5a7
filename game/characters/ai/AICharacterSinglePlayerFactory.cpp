/*
 * Builds a locally simulated body for each view it is given, handing every body the same two
 * reaction services.
 */
#include "game/characters/ai/AICharacterSinglePlayerFactory.h"

#include "game/characters/ai/AICharacterLocal.h"

namespace game {

AICharacterSinglePlayerFactory::AICharacterSinglePlayerFactory(
    std::shared_ptr<SurfacesService> surfacesService, std::shared_ptr<ReactionsService> reactionsService)
    : _surfacesService(std::move(surfacesService)), _reactionsService(std::move(reactionsService)) {}

std::unique_ptr<IAICharacter> AICharacterSinglePlayerFactory::Create(AICharacterView& view) {
    // The services are passed as copies of the shared pointers, so the factory keeps its own for
    // the next monster.
    return std::make_unique<AICharacterLocal>(view, _surfacesService, _reactionsService);
}

}  // namespace game
