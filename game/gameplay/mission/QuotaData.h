#pragma once

#include <cstdint>

#include "engine/core/Fields.h"

namespace game {

// One step of the quota ladder: the profit each player must bring in, and the days allowed.
struct QuotaData {
    int32_t quota = 0;
    int32_t deadline = 0;

    ENGINE_FIELDS(QuotaData, quota, deadline)
};

}  // namespace game
