/*
 * Declares the factory that the container builds from two shared services and that views call
 * through the IAICharacterFactory interface.
 */
#pragma once

#include <memory>

#include "engine/di/Lifetime.h"
#include "game/characters/ai/IAICharacterFactory.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/reactions/SurfacesService.h"

namespace game {

// The single-player scope's factory of monster bodies: every monster is simulated here.
class AICharacterSinglePlayerFactory final : public IAICharacterFactory {
public:
    using Inject = engine::di::Inject<SurfacesService, ReactionsService>;

    // Takes its services in the order the Inject alias lists them.
    AICharacterSinglePlayerFactory(std::shared_ptr<SurfacesService> surfacesService,
                                   std::shared_ptr<ReactionsService> reactionsService);

    // The caller owns the returned body; a view without a mandatory part makes this throw.
    std::unique_ptr<IAICharacter> Create(AICharacterView& view) override;

private:
    std::shared_ptr<SurfacesService> _surfacesService;
    std::shared_ptr<ReactionsService> _reactionsService;
};

}  // namespace game
