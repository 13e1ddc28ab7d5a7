#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/Base64.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SaveUtility.h"
#include "tests/fuzz/FuzzSupport.h"

using engine::storage::MemoryKeyValueStore;
using engine::storage::SaveUtility;
using engine::storage::ValueType;

// First byte: what the store holds under the key (a string, mostly, as a damaged or
// hand-edited save would; sometimes an int or a float). The rest is the stored text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Steering steer(data, size);
    const uint8_t mode = steer.Byte();
    const std::string stored = steer.Rest();
    const std::string key = "save";

    MemoryKeyValueStore store;
    store.SetString("other", "left alone");
    if (mode % 8 == 6)
        store.SetInt(key, static_cast<int32_t>(stored.size()));
    else if (mode % 8 == 7)
        store.SetFloat(key, static_cast<float>(stored.size()) / 3.0f);
    else
        store.SetString(key, stored);
    const ValueType storedType = store.GetValueType(key);

    SaveUtility saves(store);
    const auto loaded = saves.Load(key);
    FUZZ_CHECK(loaded.found, "a stored key was reported missing");
    if (loaded.success) {
        FUZZ_CHECK(loaded.message.empty(), "a successful load carried a message: " + loaded.message);
        FUZZ_CHECK(storedType == ValueType::String, "loaded saved text from a non-string value");
        // The value is canonical Base64 of what was loaded, so saving it again is a no-op.
        FUZZ_CHECK(engine::storage::Base64Encode(loaded.json) == stored,
                   "loaded text does not encode back to the stored value " + fuzz::Hex(stored));
    } else {
        FUZZ_CHECK(!loaded.message.empty(), "a failed load gave no message for " + fuzz::Hex(stored));
        FUZZ_CHECK(loaded.json.empty(), "a failed load returned text for " + fuzz::Hex(stored));
    }
    // A failed load must not repair or drop the data: the player may still recover it.
    FUZZ_CHECK(store.GetValueType(key) == storedType, "loading changed the stored value's type");
    if (storedType == ValueType::String)
        FUZZ_CHECK(store.GetString(key) == stored, "loading changed the stored value " + fuzz::Hex(stored));
    FUZZ_CHECK(store.GetString("other") == "left alone", "loading touched another key");

    // Whatever bytes the game saves come back unchanged.
    const auto saved = saves.Save(key, stored);
    FUZZ_CHECK(saved.success, "saving failed: " + saved.message);
    const auto again = saves.Load(key);
    FUZZ_CHECK(again.success && again.found && again.json == stored,
               "save then load changed " + fuzz::Hex(stored) + ": " + again.message);
    FUZZ_CHECK(saves.Delete(key).success, "deleting failed");
    const auto gone = saves.Load(key);
    FUZZ_CHECK(gone.success && !gone.found, "a deleted key still loads");
    return 0;
}
