#pragma once
// The settings store on disk: one SQLite file, owner-only, every write its own transaction.
#include <stdexcept>
#include <string>

#include "ui/Services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SettingsFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SqliteSettingsStore : public ui::SettingsStore {
  public:
    // Opens or creates the file; throws SettingsFileError naming the path when it cannot.
    explicit SqliteSettingsStore(const std::string& path);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::string GetString(const std::string& key) override;
    int64_t GetInt(const std::string& key) override;
    double GetFloat(const std::string& key) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int64_t value) override;
    void SetFloat(const std::string& key, double value) override;
    bool HasKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;

    // The default file: "<data dir>/settings.db", the data dir being $XDG_DATA_HOME/gameclient or
    // ~/.local/share/gameclient.
    static std::string DefaultPath();

  private:
    enum Kind { kText = 0, kInteger = 1, kDecimal = 2 };
    sqlite3_stmt* Prepare(const char* sql);
    void Exec(const char* sql);
    [[noreturn]] void Fail(const std::string& what);

    std::string _mPath;
    sqlite3* _mDb = nullptr;
    sqlite3_stmt* _mSelect = nullptr;
    sqlite3_stmt* _mUpsert = nullptr;
    sqlite3_stmt* _mDelete = nullptr;
};

}  // namespace platform
