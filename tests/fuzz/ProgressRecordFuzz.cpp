#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/storage/Base64.h"
#include "engine/storage/DeviceStorage.h"
#include "game/gameplay/flow/PersistentDataJson.h"
#include "game/gameplay/flow/SingleStorageService.h"
#include "tests/fuzz/FuzzSupport.h"

using game::PersistentDataJson;
using game::SingleStorageService;

namespace {

// A record that reads writes a text that reads back to that same text.
void CheckRecord(const std::string& text) {
    game::PersistentData data;
    try {
        data = PersistentDataJson::Read(text);
    } catch (const engine::FormatException& e) {
        FUZZ_CHECK(std::string(e.what()).find(": ") != std::string::npos,
                   "an error names no place: " + std::string(e.what()));
        return;
    }
    const std::string written = PersistentDataJson::Write(data);
    for (char c : written) FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80, "the written text is not ASCII");
    FUZZ_CHECK(PersistentDataJson::Write(PersistentDataJson::Read(written)) == written,
               "the written record reads back differently: " + written);
}

// The stored value goes through the storage service: it answers exactly once, and a value it
// cannot read is kept, unchanged, under a key of its own.
void CheckStorage(const std::string& stored, bool asBase64) {
    engine::Application app;
    app.SetLogSink(std::make_shared<engine::CapturingLogSink>());  // every unreadable value is logged
    app.MakeCurrent();
    auto& store = app.Module<engine::storage::DeviceStorage>().Store();
    const std::string value = asBase64 ? engine::storage::Base64Encode(stored) : stored;
    store.SetString(SingleStorageService::Storage, value);

    SingleStorageService storage;
    int loaded = 0, empty = 0;
    auto onData = storage.OnStorageDataLoadedEvent.Connect([&](const game::PersistentData&) { ++loaded; });
    auto onEmpty = storage.OnStorageEmptyLoadedEvent.Connect([&] { ++empty; });
    storage.Load();
    FUZZ_CHECK(loaded + empty == 1, "the load answered " + std::to_string(loaded + empty) + " times");
    FUZZ_CHECK(store.GetString(SingleStorageService::Storage) == value, "loading changed the stored value");
    const std::string kept = std::string(SingleStorageService::UnreadableStem) + "1";
    if (empty == 1)
        FUZZ_CHECK(store.GetString(kept) == value, "an unreadable record was not kept: " + fuzz::Hex(value));
    else
        FUZZ_CHECK(!store.HasKey(kept), "a readable record was kept aside");
}

}  // namespace

// First byte: '0' the rest is the record's JSON text; '1' it is stored Base64-encoded and
// loaded through the storage service; '2' it is stored as it is (mostly not Base64).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t mode = steer.Byte();
    const std::string text = steer.Rest();
    switch (mode % 3) {
        case 0:
            CheckRecord(text);
            break;
        case 1:
            CheckStorage(text, true);
            break;
        default:
            CheckStorage(text, false);
            break;
    }
    return 0;
}
