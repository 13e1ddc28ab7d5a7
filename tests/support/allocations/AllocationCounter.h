#pragma once

#include <cstdint>

namespace allocations {

// Totals of the replaced global operator new/delete since the program started. Counted
// with relaxed atomics: callers read differences around work on one thread, so ordering
// against other memory does not matter, only that no count is lost.
struct AllocationTotals {
    uint64_t allocations = 0;
    uint64_t bytes = 0;
    uint64_t frees = 0;
};

// A program that links the allocation_counter library has every global operator new and
// delete replaced by counting versions (every standard overload, so no path escapes the
// count). Allocations through malloc directly are not counted.
class AllocationCounter {
public:
    static AllocationTotals Snapshot();

    // The allocations made through new while `work` runs.
    template <class Work>
    static uint64_t During(Work&& work) {
        const uint64_t before = Snapshot().allocations;
        work();
        return Snapshot().allocations - before;
    }
};

}  // namespace allocations
