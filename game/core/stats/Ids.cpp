/*
 * Hands out ids by atomic increment, so concurrent callers get different numbers.
 */
#include "game/core/stats/Ids.h"

namespace game {

std::atomic<int32_t> Ids::_id{0};

int32_t Ids::Id() { return _id.fetch_add(1, std::memory_order_relaxed); }

}  // namespace game
