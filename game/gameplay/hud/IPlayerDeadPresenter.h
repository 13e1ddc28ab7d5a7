#pragma once

#include "engine/core/Event.h"

namespace game {

// Which way the local player took from the death screen, told once the choice was carried out.
class IPlayerDeadPresenter {
public:
    virtual ~IPlayerDeadPresenter() = default;

    // A life was spent: the player is back at the respawn point.
    virtual engine::Event<>& OnLoseLifeEvent() = 0;
    // Adrenaline was spent after a rewarded advert: the player stands up where they fell.
    virtual engine::Event<>& OnLoseAdrenalineEvent() = 0;
    // The player gave up; raised before the run is lost.
    virtual engine::Event<>& OnDefeatEvent() = 0;
};

}  // namespace game
