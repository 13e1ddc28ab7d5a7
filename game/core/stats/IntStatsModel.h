#pragma once

#include <cstdint>
#include <string>

#include "game/core/stats/IStats.h"

namespace game {

// An int stat: the float stat's rules with exact equality. Increments that would overflow
// the int range saturate before the setter clamps them.
class IntStatsModel final : public IStats<int32_t> {
public:
    int32_t id = 0;
    std::string name;
    int32_t max = 0;
    int32_t min = 0;
    int32_t value = 0;

    IntStatsModel() = default;
    IntStatsModel(const IntStatsModel&) = delete;
    IntStatsModel& operator=(const IntStatsModel&) = delete;

    int32_t GetMin() const override { return min; }
    int32_t GetMax() const override { return max; }
    int32_t GetValue() const override { return value; }
    void Increment(int32_t delta) override;
    void Decrement(int32_t delta) override;
    void Change(int32_t newValue) override { Set(newValue); }
    void SetMax(int32_t newMax) override;
    bool IsMax() const override { return value >= max; }
    bool IsMin() const override { return min >= value; }

    void Set(int32_t newValue);
    void Reset() { Set(max); }
    void From(const IntStatsModel& model);
};

}  // namespace game
