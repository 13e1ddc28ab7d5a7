#pragma once

#include <filesystem>
#include <mutex>

#include "PlayerStore.h"

struct sqlite3;

namespace services {

// Player identities in SQLite ("players.sqlite3" under the data folder), in WAL mode so that a
// crash loses no committed player and readers never wait for the writer.
class SqlitePlayerStore final : public IPlayerStore {
public:
    static constexpr const char* FileName = "players.sqlite3";

    // Creates the folder and the schema when needed; throws std::runtime_error when the database
    // cannot be opened.
    explicit SqlitePlayerStore(const std::filesystem::path& dataDirectory);
    ~SqlitePlayerStore() override;

    std::string FindOrCreatePlayer(const std::string& credentialDigest, const std::string& profile,
                                   const std::string& newId) override;

    // The journal mode in force ("wal"), for checks.
    std::string JournalMode();

private:
    void Execute(const char* sql);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

}  // namespace services
