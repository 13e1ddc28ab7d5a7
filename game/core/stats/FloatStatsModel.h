#pragma once

#include <cstdint>
#include <string>

#include "game/core/stats/IStats.h"

namespace game {

// A float stat. Changes smaller than Precision are ignored. The setter clamps; nothing else
// keeps min <= value <= max (SetMax leaves the value alone, and creators and the save reader
// write the fields directly).
class FloatStatsModel final : public IStats<float> {
public:
    static constexpr float Precision = 0.00001f;

    int32_t id = 0;
    std::string name;
    float max = 0.0f;
    float min = 0.0f;
    float value = 0.0f;

    FloatStatsModel() = default;
    FloatStatsModel(const FloatStatsModel&) = delete;
    FloatStatsModel& operator=(const FloatStatsModel&) = delete;

    float GetMin() const override { return min; }
    float GetMax() const override { return max; }
    float GetValue() const override { return value; }
    void Increment(float delta) override { Set(value + delta); }
    void Decrement(float delta) override { Set(value - delta); }
    void Change(float newValue) override { Set(newValue); }
    void SetMax(float newMax) override;
    bool IsMax() const override { return value >= max; }
    bool IsMin() const override { return min >= value; }

    // The change test looks at the request as made, before clamping: a request past a bound
    // that is already reached still raises the changed and bound events.
    void Set(float newValue);
    void Reset() { Set(max); }
    // Id and name, then the value (clamped by this stat's current bounds), then the maximum.
    // The minimum is not copied.
    void From(const FloatStatsModel& model);
};

}  // namespace game
