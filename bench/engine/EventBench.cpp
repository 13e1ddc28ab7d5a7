/*
 * Measures what an event costs to raise and to change, with handlers given either as an object and
 * member function or as a lambda. Each benchmark fills an event with as many listeners as its
 * argument says, opens an allocation scope, runs its loop and reports the allocations made
 * meanwhile. The raise pair counts handler calls as items. The subscribe pair adds one more
 * handler and takes it off again, so every iteration starts from a list of the same length.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/core/Event.h"

namespace {

struct Listener {
    int64_t _hits = 0;
    void OnValue(int value) { _hits += value; }
};

void RaiseArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("handlers");
    for (int n : {1, 8, 64, 512}) b->Arg(n);
}

void SubscribeArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("existing");
    for (int n : {0, 8, 64, 512}) b->Arg(n);
}

void BM_RaiseMember(benchmark::State& state) {
    engine::Event<int> event;
    // Sized once and not grown afterwards, because the event is handed the address of each
    // element.
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
    for (Listener& l : listeners) event.Subscribe(&l, &Listener::OnValue);
    // Raised once before the scope opens, so anything the first call sets up stays out of the
    // allocation count.
    event.Raise(1);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        event.Raise(1);
        benchmark::ClobberMemory();
    }
    allocations.Report(state);
    // An item is one handler call: 1000 iterations with 64 handlers give 64000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RaiseMember)->Apply(RaiseArgs);

void BM_RaiseLambda(benchmark::State& state) {
    engine::Event<int> event;
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
    for (Listener& l : listeners) event.Subscribe([&l](int value) { l._hits += value; });
    event.Raise(1);
    bench::AllocationScope allocations;
    for (auto _ : state) {
        event.Raise(1);
        benchmark::ClobberMemory();
    }
    allocations.Report(state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RaiseLambda)->Apply(RaiseArgs);

// One subscribe and the matching unsubscribe on an event that already has `existing`
// handlers: both copy the list, so the cost grows with it.
void BM_SubscribeUnsubscribeMember(benchmark::State& state) {
    engine::Event<int> event;
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
    for (Listener& l : listeners) event.Subscribe(&l, &Listener::OnValue);
    Listener extra;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        event.Subscribe(&extra, &Listener::OnValue);
        event.Unsubscribe(&extra, &Listener::OnValue);
    }
    allocations.Report(state);
}
BENCHMARK(BM_SubscribeUnsubscribeMember)->Apply(SubscribeArgs);

void BM_SubscribeUnsubscribeLambda(benchmark::State& state) {
    engine::Event<int> event;
    std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
    for (Listener& l : listeners) event.Subscribe([&l](int value) { l._hits += value; });
    Listener extra;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        // A lambda has no object and method pair to be found by, so the token identifies it for
        // removal.
        const engine::EventToken token = event.Subscribe([&extra](int value) { extra._hits += value; });
        event.Unsubscribe(token);
    }
    allocations.Report(state);
}
BENCHMARK(BM_SubscribeUnsubscribeLambda)->Apply(SubscribeArgs);

}  // namespace
