#pragma once

#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace game {

class MarketPresenter;

// The market as the rest of the game sees it: the single player and the online host sell,
// an online client asks the host to.
class IMarketFeature {
public:
    virtual ~IMarketFeature() = default;
    // The presenter of the zone that sold, the number of items and their worth.
    virtual engine::Event<MarketPresenter&, int, int>& OnSoldEvent() = 0;
    // The pending profit of a sale; raised also when it is 0.
    virtual engine::Event<int>& OnProfitIncrementEvent() = 0;
    // Where to play the sale's sound.
    virtual engine::Event<const engine::Vector3&>& OnSellReactionEvent() = 0;
    virtual void Sell() = 0;
};

}  // namespace game
