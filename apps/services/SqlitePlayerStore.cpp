#include "SqlitePlayerStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace services {

namespace {

// Finalises a prepared statement on every path out.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

SqlitePlayerStore::SqlitePlayerStore(const std::filesystem::path& dataDirectory) {
    std::filesystem::create_directories(dataDirectory);
    const std::string path = (dataDirectory / FileName).string();
    if (sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot open the player database " + path + ": " + message);
    }
    sqlite3_busy_timeout(_db, 5000);
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=NORMAL");
    Execute(
        "CREATE TABLE IF NOT EXISTS players ("
        " credential_digest TEXT NOT NULL,"
        " profile TEXT NOT NULL,"
        " player_id TEXT NOT NULL UNIQUE,"
        " created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
        " PRIMARY KEY (credential_digest, profile))");
}

SqlitePlayerStore::~SqlitePlayerStore() { sqlite3_close(_db); }

void SqlitePlayerStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("player database: " + message);
    }
}

std::string SqlitePlayerStore::JournalMode() {
    std::lock_guard lock(_mutex);
    Statement statement;
    sqlite3_prepare_v2(_db, "PRAGMA journal_mode", -1, &statement.handle, nullptr);
    if (!statement.handle || sqlite3_step(statement.handle) != SQLITE_ROW) return {};
    return reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, 0));
}

std::string SqlitePlayerStore::FindOrCreatePlayer(const std::string& credentialDigest,
                                                  const std::string& profile, const std::string& newId) {
    std::lock_guard lock(_mutex);
    // Parameters are bound, never spliced into the SQL text.
    {
        Statement insert;
        if (sqlite3_prepare_v2(
                _db, "INSERT OR IGNORE INTO players (credential_digest, profile, player_id) VALUES (?, ?, ?)",
                -1, &insert.handle, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(_db));
        sqlite3_bind_text(insert.handle, 1, credentialDigest.data(),
                          static_cast<int>(credentialDigest.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle, 2, profile.data(), static_cast<int>(profile.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.handle, 3, newId.data(), static_cast<int>(newId.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert.handle) != SQLITE_DONE)
            throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(_db));
    }
    Statement select;
    if (sqlite3_prepare_v2(_db, "SELECT player_id FROM players WHERE credential_digest = ? AND profile = ?",
                           -1, &select.handle, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(_db));
    sqlite3_bind_text(select.handle, 1, credentialDigest.data(), static_cast<int>(credentialDigest.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(select.handle, 2, profile.data(), static_cast<int>(profile.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(select.handle) != SQLITE_ROW)
        throw std::runtime_error(std::string("player database: ") + sqlite3_errmsg(_db));
    return reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
}

}  // namespace services
