#pragma once
// A thin layer over one SQLite connection. Every statement is prepared once and bound by
// parameter; values never enter SQL text. The connection is shared by all request threads, so
// callers hold Lock() for as long as they use it (a request holds it from start to end).
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The rows of one statement; the statement goes back to the cache when this is destroyed.
class Query {
  public:
    Query(sqlite3* db, sqlite3_stmt* stmt, bool* inUse);
    Query(Query&& other) noexcept;
    Query& operator=(Query&&) = delete;
    ~Query();

    void Bind(int index, std::int64_t value);
    void Bind(int index, std::string_view value);
    void Bind(int index, std::nullptr_t);
    template <typename T>
    requires std::is_integral_v<T>
    void Bind(int index, T value) { Bind(index, static_cast<std::int64_t>(value)); }
    void Bind(int index, const std::string& value) { Bind(index, std::string_view(value)); }
    void Bind(int index, const char* value) { Bind(index, std::string_view(value)); }

    // Steps to the next row; false when there is none.
    bool Next();
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;
    // Gives the statement back before the end of the scope.
    void Done();

  private:
    sqlite3* _mDb;
    sqlite3_stmt* _mStmt;
    bool* _mInUse;  // the cache's flag, or null for a statement this query owns
};

class Database {
  public:
    // ":memory:" for a private database that lives as long as this object.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(_mMutex); }

    template <typename... Args>
    Query Select(const char* sql, const Args&... args) {
        Query query = Prepare(sql);
        int index = 1;
        (query.Bind(index++, args), ...);
        return query;
    }

    // Runs a statement to completion; the number of rows it changed.
    template <typename... Args>
    std::int64_t Execute(const char* sql, const Args&... args) {
        Query query = Select(sql, args...);
        while (query.Next()) {
        }
        return Changes();
    }

    // The first column of the first row, or the fallback when there is no row.
    template <typename... Args>
    std::int64_t ScalarInt(std::int64_t fallback, const char* sql, const Args&... args) {
        Query query = Select(sql, args...);
        return query.Next() ? query.Int(0) : fallback;
    }

    // Runs body inside one transaction: all of its writes land, or none when it throws. Inside
    // another transaction it is a savepoint of that one: a throw takes back the inner writes only,
    // and the rest land or go with the outer transaction.
    template <typename Body>
    auto InTransaction(Body&& body) -> decltype(body()) {
        const bool nested = _mTransactionDepth > 0;
        ExecScript(nested ? "SAVEPOINT inner" : "BEGIN IMMEDIATE");
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{++_mTransactionDepth};
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                ExecScript(nested ? "RELEASE inner" : "COMMIT");
            } else {
                auto result = body();
                ExecScript(nested ? "RELEASE inner" : "COMMIT");
                return result;
            }
        } catch (...) {
            ExecScript(nested ? "ROLLBACK TO inner; RELEASE inner" : "ROLLBACK");
            throw;
        }
    }

    void ExecScript(const char* sql);
    std::int64_t LastInsertId() const;
    std::int64_t Changes() const;
    std::string JournalMode();

  private:
    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    Query Prepare(const char* sql);

    std::mutex _mMutex;
    sqlite3* _mDb = nullptr;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>> _mCache;
    int _mTransactionDepth = 0;  // InTransaction calls open on this connection
};

}  // namespace devserver
