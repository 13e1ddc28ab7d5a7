#include "bench/engine/AllocationScope.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

void AllocationScope::Report(benchmark::State& state, const char* prefix) const {
    const allocations::AllocationTotals end = allocations::AllocationCounter::Snapshot();
    const std::string p(prefix);
    state.counters[p + "allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(end.allocations - _start.allocations), benchmark::Counter::kAvgIterations);
    state.counters[p + "bytes_per_frame"] =
        benchmark::Counter(static_cast<double>(end.bytes - _start.bytes), benchmark::Counter::kAvgIterations);
    state.counters[p + "frees_per_frame"] =
        benchmark::Counter(static_cast<double>(end.frees - _start.frees), benchmark::Counter::kAvgIterations);
}

}  // namespace bench
