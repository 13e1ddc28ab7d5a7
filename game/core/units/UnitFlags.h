#pragma once

#include <cstdint>

namespace game {

// What kind of unit a view is. The integer values are stored in the unit data assets.
enum class CategoryFlag : int32_t {
    None = 0,
    Item = 1,
    Player = 2,
    Interaction = 3,
    Zone = 4,
    Monster = 5,
    Virtual = 6,
};

enum class SubcategoryFlag : int32_t {
    None = 0,
    ItemFlashlight = 1,
    InteractionLadder = 2,
    InteractionDoor = 3,
    ZoneOxygenated = 4,
    InteractionOxygenCharger = 5,
    InteractionEnergyCharger = 6,
    InteractionMarketSell = 7,
    InteractionEntrance = 8,
    InteractionStationDoorOpen = 9,
    InteractionStationDoorClose = 10,
    InteractionTerminal = 11,
};

// A bit set of what players can do with a unit.
enum class FeatureFlag : int32_t {
    None = 0,
    // The scanner highlights it.
    Scan = 1,
    // The interaction ray can target it.
    Interact = 2,
    // Every bit but the sign bit.
    All = 2147483647,
};

constexpr FeatureFlag operator|(FeatureFlag a, FeatureFlag b) {
    return static_cast<FeatureFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr FeatureFlag operator&(FeatureFlag a, FeatureFlag b) {
    return static_cast<FeatureFlag>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

// Whether every bit of `wanted` is set in `features` (so None is always present).
constexpr bool HasAllFeatures(FeatureFlag features, FeatureFlag wanted) {
    return (features & wanted) == wanted;
}

}  // namespace game
