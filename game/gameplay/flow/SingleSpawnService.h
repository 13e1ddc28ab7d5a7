#pragma once

#include <memory>

#include "engine/di/IObjectResolver.h"
#include "engine/di/Lifetime.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/gameplay/flow/ISpawnService.h"

namespace game {

// Spawns and destroys units in single player, where no peer needs to hear of them.
class SingleSpawnService : public ISpawnService {
public:
    using Inject = engine::di::Inject<engine::di::IObjectResolver, UnitDatabaseService>;

    SingleSpawnService(std::shared_ptr<engine::di::IObjectResolver> resolver,
                       std::shared_ptr<UnitDatabaseService> databaseService);

    UnitView* Instantiate(const UnitData& unitData, const engine::Vector3& position,
                          const engine::Quaternion& rotation) override;
    void Destroy(UnitView& unit) override;

private:
    std::shared_ptr<engine::di::IObjectResolver> _resolver;
    std::shared_ptr<UnitDatabaseService> _databaseService;
};

}  // namespace game
