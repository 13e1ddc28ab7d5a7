#pragma once

#include <cstdint>

namespace benchmark {
class State;
}

namespace bench {

// Totals of the replaced global operator new/delete since the program started. Counted
// with relaxed atomics: benchmarks read differences around a measured loop on one thread,
// so ordering against other memory does not matter, only that no count is lost.
struct AllocationTotals {
    uint64_t allocations = 0;
    uint64_t bytes = 0;
    uint64_t frees = 0;
};

class AllocationCounter {
public:
    static AllocationTotals Snapshot();
};

// Measures the allocations made between construction and Report(), which writes
// allocs_per_frame / bytes_per_frame / frees_per_frame as counters averaged per iteration.
// Take it right before the measured loop and report right after it, so that set-up and
// warm-up are not counted.
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCounter::Snapshot()) {}
    void Report(benchmark::State& state, const char* prefix = "") const;

private:
    AllocationTotals _start;
};

}  // namespace bench
