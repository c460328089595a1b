/*
 * Wraps one SQLite connection and reuses its prepared statements. Prepare hands out a Query that
 * borrows a cached statement and marks it in use; Done, or the destructor, resets it and clears
 * the mark. SQLite errors become DatabaseError. A Query must end before its Database, which
 * finalizes the cached statements.
 */
#include "store/Database.h"

#include <sqlite3.h>

namespace devserver {

namespace {

[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

Query::Query(sqlite3* db, sqlite3_stmt* stmt, bool* inUse) : _mDb(db), _mStmt(stmt), _mInUse(inUse) {}

Query::Query(Query&& other) noexcept : _mDb(other._mDb), _mStmt(other._mStmt), _mInUse(other._mInUse) {
    // The moved-from query must not give the statement back a second time.
    other._mStmt = nullptr;
}

Query::~Query() {
    Done();
}

void Query::Done() {
    if (!_mStmt) return;
    // A flag means the statement belongs to the cache and is reset for reuse; without one this
    // query owns it and finalizes it.
    if (_mInUse) {
        sqlite3_reset(_mStmt);
        sqlite3_clear_bindings(_mStmt);
        *_mInUse = false;
    } else {
        sqlite3_finalize(_mStmt);
    }
    _mStmt = nullptr;
}

void Query::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(_mStmt, index, value) != SQLITE_OK) Fail(_mDb, "bind");
}

void Query::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone by the
    // first step.
    if (sqlite3_bind_text(_mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(_mDb, "bind");
}

void Query::Bind(int index, std::nullptr_t) {
    if (sqlite3_bind_null(_mStmt, index) != SQLITE_OK) Fail(_mDb, "bind");
}

bool Query::Next() {
    int rc = sqlite3_step(_mStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(_mDb, "step");
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(_mStmt, column);
}

std::string Query::Text(int column) const {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(_mStmt, column));
    // NULL reads as an empty string; IsNull tells them apart. The byte count keeps embedded zero
    // bytes.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_mStmt, column)))
                : std::string();
}

bool Query::IsNull(int column) const {
    return sqlite3_column_type(_mStmt, column) == SQLITE_NULL;
}

Database::Database(const std::string& path) {
    // The connection is serialised by _mMutex, so SQLite's own locking would only cost time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_mDb, flags, nullptr) != SQLITE_OK) {
        std::string message = _mDb ? sqlite3_errmsg(_mDb) : "out of memory";
        // SQLite usually gives a handle even when opening fails, and it must be closed.
        sqlite3_close(_mDb);
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(_mDb, 5000);
    ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() {
    // Statements go first, because sqlite3_close refuses a connection that still has some.
    for (auto& [sql, cached] : _mCache) sqlite3_finalize(cached->stmt);
    sqlite3_close(_mDb);
}

Query Database::Prepare(const char* sql) {
    auto& cached = _mCache[sql];
    if (!cached) {
        cached = std::make_unique<CachedStatement>();
        if (sqlite3_prepare_v3(_mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached->stmt, nullptr) !=
            SQLITE_OK) {
            // Drops the empty entry, so a later call prepares again instead of using a null
            // statement.
            _mCache.erase(sql);
            Fail(_mDb, "prepare");
        }
    }
    if (!cached->inUse) {
        cached->inUse = true;
        // The flag's address stays valid when the map grows, as the entry is held through a
        // unique_ptr.
        return Query(_mDb, cached->stmt, &cached->inUse);
    }
    // The same statement is still being read further up the stack: use a private copy.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_mDb, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(_mDb, "prepare");
    return Query(_mDb, stmt, nullptr);
}

void Database::ExecScript(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_mDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(_mDb);
}

// Counts the last INSERT, UPDATE or DELETE; a SELECT leaves the earlier number standing.
std::int64_t Database::Changes() const {
    return sqlite3_changes64(_mDb);
}

std::string Database::JournalMode() {
    Query query = Select("PRAGMA journal_mode");
    return query.Next() ? query.Text(0) : std::string();
}

}  // namespace devserver
