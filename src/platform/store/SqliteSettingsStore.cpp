/*
 * Keeps settings in one SQLite table through three prepared statements that the constructor builds
 * and the destructor frees. Getters share the select, setters share the upsert, and deletion has
 * its own statement. Each call binds its key, steps the statement and lets StatementUse reset it,
 * so one call's values do not reach the next. The kind column records which value column is in
 * use. Setup, write and delete errors become SettingsFileError, while a getter falls back to a
 * default value.
 */
#include "platform/store/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

// Resets a statement on every way out of a scope.
struct StatementUse {
    // Not owned: the destructor only resets the statement, which the store finalizes later.
    sqlite3_stmt* stmt;
    ~StatementUse() {
        // The reset ends the read or write the statement had open. It leaves the bindings in
        // place, so they are cleared separately; otherwise SetInt after SetString would store the
        // old text too.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

}  // namespace

// An XDG_DATA_HOME that is set but empty counts as unset. With HOME=/home/player and no
// XDG_DATA_HOME the result is /home/player/.local/share/gameclient/settings.db; with neither set,
// the path is relative to the working directory.
std::string SqliteSettingsStore::DefaultPath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/gameclient/settings.db";
}

SqliteSettingsStore::SqliteSettingsStore(const std::string& path) : _mPath(path) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. The error code is not checked here because a
    // missing folder makes the open below fail with its own message.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Create the file owner-only before SQLite opens it; its journal inherits the mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The mode passed to open counts only when the file is created, so fchmod sets it on a file
    // that already existed.
    if (fd < 0)
        throw SettingsFileError("Cannot open the settings file " + path + ": " + std::strerror(errno));
    ::fchmod(fd, 0600);
    ::close(fd);
    // No create flag is needed: the file exists by now, and SQLite takes an empty file as an empty
    // database.
    if (sqlite3_open_v2(path.c_str(), &_mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open can still leave a handle that must be closed. The message is copied first
        // because it belongs to that handle.
        std::string why = _mDb ? sqlite3_errmsg(_mDb) : "out of memory";
        sqlite3_close(_mDb);
        _mDb = nullptr;
        throw SettingsFileError("Cannot open the settings file " + path + ": " + why);
    }
    // Wait up to 2000 ms for a lock held by another connection before a call fails as busy.
    sqlite3_busy_timeout(_mDb, 2000);
    // A constructor that throws never gets its destructor run, so the catch block releases what
    // was made so far. Finalizing a statement that is still null does nothing.
    try {
        // Rollback journal with full sync: an acknowledged write survives a killed process and a
        // power cut, and a half-done write is rolled back on the next open.
        Exec("PRAGMA journal_mode=DELETE");
        Exec("PRAGMA synchronous=FULL");
        Exec(
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
            "text_value TEXT, int_value INTEGER, real_value REAL)");
        // The getters read these columns by position: kind is 0, text 1, integer 2, real 3.
        _mSelect = Prepare("SELECT kind, text_value, int_value, real_value FROM settings WHERE key = ?1");
        // A conflict replaces every value column, so a key that changes from text to integer ends
        // with a NULL text_value.
        _mUpsert = Prepare(
            "INSERT INTO settings (key, kind, text_value, int_value, real_value) VALUES (?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, text_value = excluded.text_value, "
            "int_value = excluded.int_value, real_value = excluded.real_value");
        _mDelete = Prepare("DELETE FROM settings WHERE key = ?1");
    } catch (...) {
        sqlite3_finalize(_mSelect);
        sqlite3_finalize(_mUpsert);
        sqlite3_finalize(_mDelete);
        sqlite3_close(_mDb);
        throw;
    }
}

// Statements go first, since sqlite3_close refuses to close a connection that still has
// unfinalized ones.
SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_finalize(_mSelect);
    sqlite3_finalize(_mUpsert);
    sqlite3_finalize(_mDelete);
    sqlite3_close(_mDb);
}

// sqlite3_errmsg describes the latest failed call on the connection, so call this before any other
// SQLite call.
void SqliteSettingsStore::Fail(const std::string& what) {
    throw SettingsFileError("Settings file " + _mPath + ": " + what + ": " + sqlite3_errmsg(_mDb));
}

void SqliteSettingsStore::Exec(const char* sql) {
    if (sqlite3_exec(_mDb, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
}

sqlite3_stmt* SqliteSettingsStore::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) Fail(sql);
    return stmt;
}

std::string SqliteSettingsStore::GetString(const std::string& key) {
    StatementUse use{_mSelect};
    sqlite3_bind_text(_mSelect, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // A key stored as another kind is treated like a missing one: after SetInt, GetString gives ""
    // and not the digits.
    if (sqlite3_step(_mSelect) != SQLITE_ROW || sqlite3_column_int(_mSelect, 0) != kText) return "";
    // Fetch the text before its byte count, because sqlite3_column_text may convert the value and
    // change its length.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_mSelect, 1));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_mSelect, 1))) : "";
}

int64_t SqliteSettingsStore::GetInt(const std::string& key) {
    StatementUse use{_mSelect};
    sqlite3_bind_text(_mSelect, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_mSelect) != SQLITE_ROW || sqlite3_column_int(_mSelect, 0) != kInteger) return 0;
    return sqlite3_column_int64(_mSelect, 2);
}

double SqliteSettingsStore::GetFloat(const std::string& key) {
    StatementUse use{_mSelect};
    sqlite3_bind_text(_mSelect, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_mSelect) != SQLITE_ROW || sqlite3_column_int(_mSelect, 0) != kDecimal) return 0.0;
    return sqlite3_column_double(_mSelect, 3);
}

// Ignores the kind, so it tells a stored 0 or "" from a missing key, which the getters cannot.
bool SqliteSettingsStore::HasKey(const std::string& key) {
    StatementUse use{_mSelect};
    sqlite3_bind_text(_mSelect, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(_mSelect) == SQLITE_ROW;
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    StatementUse use{_mUpsert};
    sqlite3_bind_text(_mUpsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_mUpsert, 2, kText);
    sqlite3_bind_text(_mUpsert, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(_mUpsert) != SQLITE_DONE) Fail("writing " + key);
}

void SqliteSettingsStore::SetInt(const std::string& key, int64_t value) {
    StatementUse use{_mUpsert};
    sqlite3_bind_text(_mUpsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_mUpsert, 2, kInteger);
    // Parameters 3 and 5 stay unbound and are therefore written as NULL.
    sqlite3_bind_int64(_mUpsert, 4, value);
    if (sqlite3_step(_mUpsert) != SQLITE_DONE) Fail("writing " + key);
}

void SqliteSettingsStore::SetFloat(const std::string& key, double value) {
    StatementUse use{_mUpsert};
    sqlite3_bind_text(_mUpsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_mUpsert, 2, kDecimal);
    sqlite3_bind_double(_mUpsert, 5, value);
    if (sqlite3_step(_mUpsert) != SQLITE_DONE) Fail("writing " + key);
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    StatementUse use{_mDelete};
    sqlite3_bind_text(_mDelete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting a key that is not there also ends in SQLITE_DONE, so it is no error.
    if (sqlite3_step(_mDelete) != SQLITE_DONE) Fail("deleting " + key);
}

}  // namespace platform
