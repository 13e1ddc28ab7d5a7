#pragma once

#include <string>

namespace game {

// A paid advert impression, for analytics.
struct ImpressionEvent {
    std::string Platform;
    std::string Source;
    std::string UnitName;
    std::string Format;  // "Interstitial" or "Rewarded"
    std::string Currency = "USD";
    double Value = 0.0;
};

}  // namespace game
