#pragma once

#include <atomic>
#include <cstdint>

namespace game {

// The running id that stats, unit models and inventories carry: unique for the run, shared by
// all three kinds, never reset. The one process-wide counter of the game: ids stay unique even
// across the applications a test runs side by side.
class Ids {
public:
    // The current counter, which then goes up by one (the first id of a run is 0).
    static int32_t Id();

private:
    static std::atomic<int32_t> _id;
};

}  // namespace game
