#pragma once

#include "allocations/AllocationCounter.h"

namespace benchmark {
class State;
}

namespace bench {

// Measures the allocations made between construction and Report(), which writes
// allocs_per_frame / bytes_per_frame / frees_per_frame as counters averaged per iteration.
// Take it right before the measured loop and report right after it, so that set-up and
// warm-up are not counted.
class AllocationScope {
public:
    AllocationScope() : _start(allocations::AllocationCounter::Snapshot()) {}
    void Report(benchmark::State& state, const char* prefix = "") const;

private:
    allocations::AllocationTotals _start;
};

}  // namespace bench
