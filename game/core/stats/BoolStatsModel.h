#pragma once

#include <cstdint>
#include <string>

#include "game/core/stats/IStats.h"

namespace game {

// A flag stat. It is not clamped; it is at its minimum or maximum when it equals that bound
// (false and true as the containers create them). It cannot be incremented or decremented.
class BoolStatsModel final : public IStats<bool> {
public:
    int32_t id = 0;
    std::string name;
    bool max = false;
    bool min = false;
    bool value = false;

    BoolStatsModel() = default;
    BoolStatsModel(const BoolStatsModel&) = delete;
    BoolStatsModel& operator=(const BoolStatsModel&) = delete;

    bool GetMin() const override { return min; }
    bool GetMax() const override { return max; }
    bool GetValue() const override { return value; }
    // Both throw engine::InvalidOperationException and change nothing.
    void Increment(bool delta) override;
    void Decrement(bool delta) override;
    void Change(bool newValue) override { Set(newValue); }
    void SetMax(bool newMax) override;
    bool IsMax() const override { return value == max; }
    bool IsMin() const override { return value == min; }

    void Set(bool newValue);
    void From(const BoolStatsModel& model);
};

}  // namespace game
