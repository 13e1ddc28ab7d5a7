/*
 * Keeps a typed key-value table in memory and mirrors it in one JSON file. Construction clears
 * leftover temporaries, then reads and decodes the file; the setters change the table and raise
 * _dirty through Touch; Save encodes the whole table and hands the text to WriteAtomically, which
 * swaps it in by rename. _dirty says there is something to write, while _writeBlocked and _crashed
 * each forbid writing. These members are used without a lock, so a call that changes a store must
 * not overlap another call on it.
 */
#include "engine/storage/FileKeyValueStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/Base64.h"

namespace engine::storage {

namespace fs = std::filesystem;
using nlohmann::json;

const char* ToString(WriteStage stage) {
    switch (stage) {
        case WriteStage::TempCreated:
            return "temp-created";
        case WriteStage::TempHalfWritten:
            return "temp-half-written";
        case WriteStage::TempWritten:
            return "temp-written";
        case WriteStage::Renamed:
            return "renamed";
    }
    // Reached only by a value outside the enumerators; leaving out a default case lets the
    // compiler warn when a new stage is not handled.
    return "?";
}

namespace {

// Both markers are appended to the store's full file name, so the extra files sit beside it:
// "preferences.json" gives "preferences.json.tmp-..." and "preferences.json.corrupt-1".
constexpr const char* kTempMarker = ".tmp-";
constexpr const char* kCorruptMarker = ".corrupt-";

std::string Quote(const fs::path& path) { return "\"" + path.string() + "\""; }

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// The lead byte gives the sequence length and the top bits of the code point, and the continuation
// bytes supply the rest. An empty string is valid.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t length;
        uint32_t codePoint;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // Must come before the inner loop, which indexes up to length - 1 bytes ahead; a sequence
        // cut off by the end of the string is invalid.
        if (i + length > n) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29
            // gives 0xE9.
            codePoint = (codePoint << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are what the JSON writer rejects.
        if ((length == 2 && codePoint < 0x80) || (length == 3 && codePoint < 0x800) ||
            (length == 4 && codePoint < 0x10000) || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Writes `text` under `plainName`, or as Base64 under `base64Name` when JSON cannot carry it.
void PutText(json& entry, const char* plainName, const char* base64Name, const std::string& text) {
    if (IsValidUtf8(text))
        entry[plainName] = text;
    else
        entry[base64Name] = Base64Encode(text);
}

// Reverses PutText: returns the bytes from whichever of the two fields is present. On failure
// `error` holds a phrase that Decode completes with the entry's index.
bool GetText(const json& entry, const char* plainName, const char* base64Name, std::string& out,
             std::string& error) {
    const bool hasPlain = entry.contains(plainName);
    const bool hasBase64 = entry.contains(base64Name);
    // Equal flags mean both fields or neither; with both there would be no telling which one holds
    // the real text.
    if (hasPlain == hasBase64) {
        error = std::string("needs exactly one of \"") + plainName + "\" and \"" + base64Name + "\"";
        return false;
    }
    const json& field = entry.at(hasPlain ? plainName : base64Name);
    if (!field.is_string()) {
        error = std::string("\"") + (hasPlain ? plainName : base64Name) + "\" is not a string";
        return false;
    }
    if (hasPlain) {
        out = field.get<std::string>();
        return true;
    }
    if (!Base64Decode(field.get_ref<const std::string&>(), out)) {
        error = std::string("\"") + base64Name + "\" is not valid Base64";
        return false;
    }
    return true;
}

// JSON has no number for NaN or the infinities, so they become strings. Finite floats widen to
// double exactly, so reading them back gives the same float.
json FloatToJson(float value) {
    // Every NaN is written alike, so its sign and payload bits are lost and loading yields the
    // quiet NaN.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(value);
}

// Takes any JSON number, so a hand-written 3 loads as 3.0f, plus the three strings FloatToJson
// writes. The spelling must match exactly.
bool FloatFromJson(const json& value, float& out) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // A finite double beyond float range would silently become infinity.
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return false;
        out = static_cast<float>(d);
        return true;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

// Accepts only JSON integers that fit int32_t: 2147483647 passes, 2147483648 fails, and 3.0 fails
// because it is parsed as a floating-point number.
bool IntFromJson(const json& value, int32_t& out) {
    // Has to be tested first, because is_number_integer is also true for unsigned values. Read as
    // int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        const auto i = value.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    return false;
}

// Turns one list element into a key and a typed value. The error texts are predicates without a
// subject, so that Decode can build "entry 2 has no "value"" from them. On failure `key` may
// already be filled, so the caller must drop both outputs.
bool DecodeEntry(const json& entry, std::string& key, KeyValueTable::Value& value, std::string& error) {
    if (!entry.is_object()) {
        error = "is not an object";
        return false;
    }
    if (!GetText(entry, "key", "keyBase64", key, error)) return false;
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) {
        error = "has no \"type\" string";
        return false;
    }
    const auto& type = typeIt->get_ref<const std::string&>();
    // Strings are handled before the general "value" lookup because their data may sit under
    // "valueBase64" instead, and that lookup would reject such an entry.
    if (type == "string") {
        std::string text;
        if (!GetText(entry, "value", "valueBase64", text, error)) return false;
        value = std::move(text);
        return true;
    }
    auto valueIt = entry.find("value");
    if (valueIt == entry.end()) {
        error = "has no \"value\"";
        return false;
    }
    if (type == "int") {
        int32_t i = 0;
        if (!IntFromJson(*valueIt, i)) {
            error = "has a \"value\" that is not a 32-bit integer";
            return false;
        }
        value = i;
        return true;
    }
    if (type == "float") {
        float f = 0.0f;
        if (!FloatFromJson(*valueIt, f)) {
            error = "has a \"value\" that is not a float";
            return false;
        }
        value = f;
        return true;
    }
    error = "has unknown type \"" + type + "\"";
    return false;
}

bool ReadWholeFile(const fs::path& file, std::string& out, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Checked before reading, so an oversized file never gets loaded into memory. A file of
    // exactly kMaxFileBytes (67108864) still passes.
    if (size > FileKeyValueStore::kMaxFileBytes) {
        error = "file is " + std::to_string(size) + " bytes, more than the limit of " +
                std::to_string(FileKeyValueStore::kMaxFileBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = ErrnoText(errno);
        return false;
    }
    // Inserting from an empty file marks `buffer` as failed, not `in`, so an empty file yields
    // empty text here and is then refused by Decode as invalid JSON.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "read failed";
        return false;
    }
    out = std::move(buffer).str();
    return true;
}

// A single write may take fewer bytes than asked, so the loop moves on by what was taken until
// nothing is left. On failure errno still describes the failed write, which the caller reports.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before any byte was written; the same range is simply tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename changes the directory, not the file, so the new name survives a power loss for certain
// only once the directory itself is synced.
bool SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A bare name such as "preferences.json" has an empty parent, which the directory calls cannot
// use; "." stands for the same place.
fs::path DirectoryOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

// Entries come out in the map's key order, so equal tables always produce identical text.
std::string FileKeyValueStore::Encode(const Entries& entries) {
    json list = json::array();
    for (const auto& [key, value] : entries) {
        json entry = json::object();
        PutText(entry, "key", "keyBase64", key);
        if (const auto* s = std::get_if<std::string>(&value)) {
            entry["type"] = "string";
            PutText(entry, "value", "valueBase64", *s);
        } else if (const auto* i = std::get_if<int32_t>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else {
            // Only float is left among the variant's alternatives. Adding a fourth would make
            // std::get throw here, so it needs its own branch above and one in DecodeEntry.
            entry["type"] = "float";
            entry["value"] = FloatToJson(std::get<float>(value));
        }
        list.push_back(std::move(entry));
    }
    json root = json::object();
    root["version"] = kVersion;
    root["entries"] = std::move(list);
    // dump throws on strings that are not valid UTF-8; PutText has already turned those into
    // Base64.
    return root.dump(1, '\t') + "\n";
}

// Builds the result in a local map and assigns `out` only at the end, so a failed decode leaves
// the caller's entries as they were.
bool FileKeyValueStore::Decode(const std::string& text, Entries& out, std::string& error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!root.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    auto versionIt = root.find("version");
    if (versionIt == root.end() || !versionIt->is_number_integer()) {
        error = "missing integer \"version\"";
        return false;
    }
    if (*versionIt != kVersion) {
        error = "unsupported version " + versionIt->dump() + " (this build reads version " +
                std::to_string(kVersion) + ")";
        return false;
    }
    auto entriesIt = root.find("entries");
    if (entriesIt == root.end() || !entriesIt->is_array()) {
        error = "missing \"entries\" list";
        return false;
    }
    Entries entries;
    for (size_t index = 0; index < entriesIt->size(); ++index) {
        std::string key;
        KeyValueTable::Value value;
        std::string entryError;
        // One bad entry rejects the whole text. Load then keeps the file aside instead of silently
        // dropping a setting. The index in the message counts from 0.
        if (!DecodeEntry((*entriesIt)[index], key, value, entryError)) {
            error = "entry " + std::to_string(index) + " " + entryError;
            return false;
        }
        // emplace does not replace an existing key and answers false, so a repeated key is an
        // error rather than a silent choice between two values.
        if (!entries.emplace(std::move(key), std::move(value)).second) {
            error = "entry " + std::to_string(index) + " repeats an earlier key";
            return false;
        }
    }
    out = std::move(entries);
    return true;
}

// Every member is initialized before the body runs, so Load can use _file and its change to
// _writeBlocked is not reset afterwards.
FileKeyValueStore::FileKeyValueStore(fs::path file) : _file(std::move(file)) { Load(); }

// An exception leaving a destructor would end the program, so it is logged instead. When Save
// merely answers false, the pending changes are lost with the object.
FileKeyValueStore::~FileKeyValueStore() {
    if (!_dirty) return;
    try {
        Save();
    } catch (...) {
        LogCurrentException("[storage] Key-value store " + Quote(_file) + ": saving at shutdown");
    }
}

// Put reports whether the value changed, and Touch only ever raises the flag. Setting 3 over 3
// keeps a clean store clean, but going from 3 to 4 and back to 3 leaves it dirty.
void FileKeyValueStore::SetString(const std::string& key, const std::string& value) {
    Touch(_table.Put(key, value));
}
void FileKeyValueStore::SetInt(const std::string& key, int32_t value) { Touch(_table.Put(key, value)); }
void FileKeyValueStore::SetFloat(const std::string& key, float value) { Touch(_table.Put(key, value)); }
void FileKeyValueStore::DeleteKey(const std::string& key) { Touch(_table.Erase(key)); }
void FileKeyValueStore::DeleteAll() { Touch(_table.Clear()); }

void FileKeyValueStore::Load() {
    // Done before looking at the store file, since an interrupted first write leaves a temporary
    // file with no store beside it.
    RemoveStaleTempFiles();
    std::error_code ec;
    const auto status = fs::status(_file, ec);
    // Tested before `ec`, which may also be set for a missing file. No file is the normal first
    // start: the table stays empty and saving stays allowed.
    if (status.type() == fs::file_type::not_found) return;
    std::string error;
    std::string text;
    bool read = false;
    if (ec)
        error = ec.message();
    else if (status.type() != fs::file_type::regular)
        error = "not a regular file";
    else
        read = ReadWholeFile(_file, text, error);
    if (!read) {
        // Not read (no permission, an I/O error, not a file, too large): what it holds may be
        // good once the cause is fixed, so it stays where it is and is never written over.
        _writeBlocked = true;
        Log::Error("Key-value store " + Quote(_file) + " could not be read: " + error +
                   "; starting empty; the file is left where it is and this store will not write over it");
        return;
    }
    Entries entries;
    if (Decode(text, entries, error)) {
        // Assigned directly rather than through the setters, so a freshly loaded store is not
        // dirty.
        _table = KeyValueTable(std::move(entries));
        return;
    }
    // Read and undecodable: set aside, so that a fresh store can be written in its place.
    const bool kept = MoveAside();
    std::string message =
        "Key-value store " + Quote(_file) + " could not be loaded: " + error + "; starting empty";
    if (kept)
        message += "; the file was kept as " + Quote(_corruptCopy);
    else
        message += "; it could not be moved aside, so this store will not write over it";
    Log::Error(message);
}

void FileKeyValueStore::RemoveStaleTempFiles() {
    // The prefix leaves out process id and counter, because leftovers come from earlier processes.
    // It matches "preferences.json.tmp-4711-0" but neither the store itself nor its ".corrupt-1"
    // copy.
    const std::string prefix = _file.filename().string() + kTempMarker;
    std::error_code ec;
    fs::directory_iterator it(DirectoryOf(_file), ec);
    if (ec) return;  // a missing directory holds no leftovers
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code removeError;
        // remove answers false without an error when the file is already gone, which is not worth
        // a log line.
        if (fs::remove(entry.path(), removeError))
            Log::Warning("Key-value store " + Quote(_file) + ": removed " + Quote(entry.path()) +
                         " left by an interrupted write");
        else if (removeError)
            Log::Warning("Key-value store " + Quote(_file) + ": could not remove " + Quote(entry.path()) +
                         " left by an interrupted write: " + removeError.message());
    }
}

// Takes the first free number: with ".corrupt-1" present the file becomes ".corrupt-2", so earlier
// copies are kept.
bool FileKeyValueStore::MoveAside() {
    for (int32_t n = 1; n < 10000; ++n) {
        fs::path candidate = _file;
        candidate += kCorruptMarker + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so even a dangling link counts as taken; rename
        // would otherwise replace it.
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        fs::rename(_file, candidate, ec);
        if (ec) break;
        _corruptCopy = std::move(candidate);
        return true;
    }
    // Reached when the rename failed or all 9999 names are taken. The undecodable file is still in
    // place, so saving must be blocked.
    _writeBlocked = true;
    return false;
}

bool FileKeyValueStore::Save() {
    // Comes before the other checks, so a blocked store without changes still reports success.
    if (!_dirty) return true;
    if (_crashed) return false;
    if (_writeBlocked) {
        Log::Error("Key-value store " + Quote(_file) +
                   ": not saving, the file there could not be loaded and writing would lose it");
        return false;
    }
    std::string contents;
    try {
        contents = Encode(_table.GetEntries());
    } catch (const std::exception& e) {
        Log::Error("Key-value store " + Quote(_file) + ": could not encode: " + e.what());
        return false;
    }
    if (!WriteAtomically(contents)) return false;
    // Cleared only after the write succeeded; after a failure the changes stay pending and the
    // next Save tries again.
    _dirty = false;
    return true;
}

bool FileKeyValueStore::WriteAtomically(const std::string& contents) {
    // Shared by all stores in the process. With the process id it gives each write its own name,
    // such as ".tmp-4711-0" and then ".tmp-4711-1".
    static std::atomic<uint64_t> counter{0};
    const fs::path directory = DirectoryOf(_file);
    const std::string where = "Key-value store " + Quote(_file) + ": ";

    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error(where + "could not create directory " + Quote(directory) + ": " + ec.message());
        return false;
    }
    // The temporary file sits beside its target because rename cannot move a file across file
    // systems.
    fs::path temp = _file;
    temp += kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));

    // O_EXCL makes the open fail if the name already exists, instead of writing into someone
    // else's file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        Log::Error(where + "could not create " + Quote(temp) + ": " + ErrnoText(error));
        return false;
    }
    // A simulated death leaves the files exactly as they are; only the descriptor goes,
    // as the kernel would close it.
    auto crashAt = [&](WriteStage stage) {
        // With no hook set, or when the hook answers true, the write goes on.
        if (!_faultHook || _faultHook(stage, temp)) return false;
        if (fd >= 0) ::close(fd);
        fd = -1;
        _crashed = true;
        return true;
    };
    auto fail = [&](const char* what, const char* suffix = "") {
        // Copied first, because close and unlink below may overwrite errno before it is logged.
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Log::Error(where + "could not " + what + " " + Quote(temp) + suffix + ": " + ErrnoText(error));
        return false;
    };
    if (crashAt(WriteStage::TempCreated)) return false;
    // Written in two parts only so that a hook can stop in between: 5 bytes go out as 2 and then
    // 3.
    const size_t half = contents.size() / 2;
    if (!WriteAll(fd, contents.data(), half)) return fail("write");
    if (crashAt(WriteStage::TempHalfWritten)) return false;
    if (!WriteAll(fd, contents.data() + half, contents.size() - half)) return fail("write");
    // Must precede the rename; otherwise a power loss could leave the store's name pointing at
    // data that never reached the disk.
    if (::fsync(fd) != 0) return fail("flush");
    const int closeResult = ::close(fd);
    // Cleared before the result is checked, so that fail does not close the descriptor a second
    // time; its number may already belong to another file.
    fd = -1;
    if (closeResult != 0) return fail("close");
    if (crashAt(WriteStage::TempWritten)) return false;
    // rename replaces the target in one step, so anyone opening the store finds either the old
    // file or the new one.
    if (::rename(temp.c_str(), _file.c_str()) != 0) return fail("rename", " over the store");
    // The new file is already in place here, yet the write counts as failed, so _dirty stays set.
    if (crashAt(WriteStage::Renamed)) return false;
    // The data is in place; a failed directory sync only weakens durability across power loss.
    if (!SyncDirectory(directory)) {
        const int error = errno;
        Log::Warning(where + "could not sync directory " + Quote(directory) + ": " + ErrnoText(error));
    }
    return true;
}

}  // namespace engine::storage
