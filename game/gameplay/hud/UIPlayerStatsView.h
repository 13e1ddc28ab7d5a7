#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "game/gameplay/hud/UIStatsIndicator.h"

namespace game {

// The local player's stat bars; the energy bar is the current item's and shows only while it
// has energy.
class UIPlayerStatsView : public engine::Component {
public:
    UIStatsIndicator health;
    UIStatsIndicator oxygen;
    UIStatsIndicator stamina;
    UIStatsIndicator energy;

    UIStatsIndicator& Health() { return health; }
    UIStatsIndicator& Oxygen() { return oxygen; }
    UIStatsIndicator& Stamina() { return stamina; }
    UIStatsIndicator& Energy() { return energy; }

    ENGINE_FIELDS(UIPlayerStatsView, health, oxygen, stamina, energy)
};

}  // namespace game
