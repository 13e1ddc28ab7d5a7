#pragma once

#include "engine/math/Types.h"
#include "game/gameplay/flow/IDespawnService.h"

namespace game {

class UnitData;

// Brings units into the game from their templates (loot, terminal purchases).
class ISpawnService : public IDespawnService {
public:
    // The new unit, injected; it registers by itself once it starts. Null when the unit data
    // has no template, or the template does not build.
    virtual UnitView* Instantiate(const UnitData& unitData, const engine::Vector3& position,
                                  const engine::Quaternion& rotation) = 0;
};

}  // namespace game
