/*
 * Measures the networking layer in two ways: a host's frame with replicated objects and four
 * connected clients, and the bare encoding and decoding of one small message. Host and clients are
 * separate applications in one process, talking over the loopback address, and the thread moves
 * between them by making one current and stepping it. The fixture connects the clients, spawns the
 * objects on the host and waits for them to arrive before anything is timed. Each measured frame
 * then changes every object, steps the host under the clock and steps the clients off it.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "bench/engine/AllocationScope.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkSceneManager.h"
#include "engine/net/NetworkVariable.h"
#include "engine/scene/GameObject.h"

namespace {

// One replicated value and a stat-like record, as a unit's networked state would be.
class BenchState : public engine::net::NetworkBehaviour {
public:
    ENGINE_FIELDS(BenchState)
    engine::net::NetworkVariable<int32_t> value{0};
    // Nothing here writes to it after construction, so it stands for a registered variable that
    // stays unchanged while its neighbour changes every frame.
    engine::net::NetworkVariable<float> health{100.0f};

protected:
    void InitializeVariables() override {
        RegisterVariable("value", value);
        RegisterVariable("health", health);
    }
};

std::filesystem::path WriteAssets() {
    const auto root = std::filesystem::temp_directory_path() / "net_bench_assets";
    std::filesystem::create_directories(root / "templates");
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // before a peer loads it.
    std::ofstream(root / "templates" / "Unit.json") << R"({"root": {"name": "Unit", "components": [
        {"type": "NetworkObject", "fields": {"templateAddress": "templates/Unit"}},
        {"type": "BenchState"}, {"type": "NetworkTransform"}]}})";
    return root;
}

// One application with its own transport and manager. Host and clients are built alike, so they
// agree on the template list, and differ only in whether StartHost or StartClient is called.
struct BenchPeer {
    explicit BenchPeer(const std::filesystem::path& assets) {
        app.MakeCurrent();
        engine::AssetDatabase::Current().SetRoot(assets);
        // The template names its components by type, so the types are registered before
        // LoadTemplate runs below.
        engine::net::RegisterNetTypes(engine::TypeRegistry::Current());
        engine::TypeRegistry::Current().RegisterComponent<BenchState>();
        engine::GameObject& object = engine::GameObject::Create("NetworkManager");
        engine::Object::DontDestroyOnLoad(&object);
        transport = &object.AddComponent<engine::net::EnetTransport>();
        // Port 0 lets the system choose a free port; clients learn the host's number through
        // GetBoundPort.
        transport->port = 0;
        manager = &object.AddComponent<engine::net::NetworkManager>();
        manager->connectionApproval = false;
        manager->networkTemplates.push_back(
            {"templates/Unit", engine::AssetDatabase::Current().LoadTemplate("templates/Unit")});
    }
    // Owns the object that carries both components, so the two pointers below are valid only as
    // long as it lives.
    engine::Application app;
    engine::net::EnetTransport* transport = nullptr;
    engine::net::NetworkManager* manager = nullptr;
};

// A host, four clients and N spawned objects whose value and pose change every frame.
class NetworkFrame : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        const auto assets = WriteAssets();
        host = std::make_unique<BenchPeer>(assets);
        host->app.MakeCurrent();
        host->manager->StartHost();
        // Reset before connecting, because the wait below looks for a count of exactly four and
        // the fixture may be set up more than once.
        synchronised = 0;
        // The handler must stay connected beyond this statement, as the wait below depends on its
        // count, so the connection is released instead of being kept in a member.
        host->manager->GetSceneManager()
            ->OnSynchronizeCompleteEvent.Connect([this](uint64_t) { ++synchronised; })
            .Release();
        for (int i = 0; i < 4; ++i) {
            clients.push_back(std::make_unique<BenchPeer>(assets));
            clients.back()->app.MakeCurrent();
            clients.back()->transport->SetConnectionData("127.0.0.1", host->transport->GetBoundPort());
            clients.back()->manager->StartClient();
        }
        RoundsUntil([&] { return synchronised == 4; });
        // Each client made itself current when it was built. The host has to be current again
        // before the template is loaded and copies are spawned from it.
        host->app.MakeCurrent();
        const auto source = engine::AssetDatabase::Current().LoadTemplate("templates/Unit");
        for (int64_t i = 0; i < state.range(0); ++i) {
            engine::GameObject& copy = engine::Instantiate(*source);
            copy.GetComponent<engine::net::NetworkObject>()->Spawn();
            states.push_back(copy.GetComponent<BenchState>());
        }
        // Only the last client is asked for its object count. Thirty full rounds of changes follow
        // before the measured loop begins.
        RoundsUntil([&] { return clients.back()->manager->SpawnedObjectCount() == states.size(); });
        for (int i = 0; i < 30; ++i) Round();
    }

    void TearDown(benchmark::State&) override {
        // These point at components inside the host's application, so they are dropped before it
        // is destroyed. The clients also go before the host.
        states.clear();
        clients.clear();
        host.reset();
    }

    void Change() {
        ++tick;
        for (size_t i = 0; i < states.size(); ++i) {
            // The tick rises by one per call, so every object gets a new value each time: at tick
            // 31, object 5 is set to 36. The position changes too, as x wraps from 99 to 0.
            states[i]->value.SetValue(static_cast<int32_t>(tick + i));
            states[i]->GetTransform().SetPosition(
                engine::Vector3(static_cast<float>(tick % 100), 0.0f, 0.0f));
        }
    }

    void StepClients() {
        for (auto& client : clients) client->app.Step();
    }

    void Round() {
        host->app.MakeCurrent();
        Change();
        host->app.Step();
        StepClients();
    }

    template <class F>
    void RoundsUntil(F condition) {
        // The limit of 5000 rounds keeps set-up from hanging if the condition is never met.
        for (int i = 0; i < 5000 && !condition(); ++i) {
            host->app.Step();
            StepClients();
            // The peers use real sockets, so every eighth round yields some time for delivery. A
            // full run of 5000 rounds sleeps 625 times, at least 125 ms in all.
            if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    std::unique_ptr<BenchPeer> host;
    std::vector<std::unique_ptr<BenchPeer>> clients;
    std::vector<BenchState*> states;
    int synchronised = 0;
    int64_t tick = 0;
};

// The host's frame alone (the changes, its receive and its send); the clients run untimed.
BENCHMARK_DEFINE_F(NetworkFrame, HostFrame)(benchmark::State& state) {
    // The transport's total is cumulative, so the traffic of set-up is subtracted afterwards.
    const uint64_t sentBefore = host->transport->TotalSentBytes();
    uint64_t allocated = 0;
    for (auto _ : state) {
        host->app.MakeCurrent();
        // Counts allocations around the changes and the host's step only, which leaves out those
        // made by the clients.
        allocated += allocations::AllocationCounter::During([&] {
            Change();
            host->app.Step();
        });
        state.PauseTiming();
        // The clients must still run in every iteration, or what the host sends them would go
        // unread.
        StepClients();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    // Covers all four clients. If 1000 frames send 240000 bytes, that is 240 a frame, 60 per
    // client and 3600 bytes a second for each.
    const double sent = static_cast<double>(host->transport->TotalSentBytes() - sentBefore);
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / frames;
    // At 60 frames a second.
    state.counters["bytes_per_s_per_client"] = sent / frames / 4.0 * 60.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_REGISTER_F(NetworkFrame, HostFrame)->ArgNames({"objects"})->Arg(100)->Unit(benchmark::kMicrosecond);

// A stat call's payload (reference, code, packed value) written and read back, as the
// remote-call endpoint does for every call.
void BM_RemoteCallEncodeDecode(benchmark::State& state) {
    engine::net::BufferWriter writer;
    // Reserved before the scope opens, so this storage is not counted as an allocation of the
    // loop.
    writer.Reserve(64);
    int32_t value = 0;
    bench::AllocationScope allocations;
    for (auto _ : state) {
        writer.Clear();
        writer.WriteValue(uint64_t{123456789});
        writer.WriteValue(int32_t{7});
        writer.WritePackedInt32(++value);
        // Reads straight from the writer's data, in the order it was written: the types and their
        // sequence must match the three writes above.
        engine::net::BufferReader reader(writer.Data());
        benchmark::DoNotOptimize(reader.ReadValue<uint64_t>());
        benchmark::DoNotOptimize(reader.ReadValue<int32_t>());
        benchmark::DoNotOptimize(reader.ReadPackedInt32());
    }
    allocations.Report(state);
}
BENCHMARK(BM_RemoteCallEncodeDecode);

}  // namespace
