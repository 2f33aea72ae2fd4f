#pragma once
// The player's preferences in one SQLite file (WAL journal), held in memory as verified at open. Every
// set is one transaction that is durable when it returns (synchronous=FULL): coins paid just before the
// battery dies are kept. A set that cannot be written (disk full, an I/O error) stays pending and goes
// with the next set or Save(). Save() folds the journal back into the main file, so the file alone holds
// everything, and refreshes a verified copy of it beside it ("<name>.verified").
//
// Each row is signed with a keyed MAC, and a signed directory lists the keys (platform/store/signed_rows.h).
// A file that is damaged (SQLite finds it corrupt, its header is wrong, a row fails its MAC, a key is
// missing or out of order) is set aside (renamed, never deleted); the store starts again from the rows of
// it that verify, completed from the verified copy, and names every key it could not recover. An I/O
// error is retried and never taken for damage. A file that can be read but not written opens read-only:
// the values show, nothing is kept, and that is said once.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/store/mac_key_file.h"
#include "platform/store/preference_store.h"
#include "platform/store/signed_rows.h"

struct sqlite3;
struct sqlite3_stmt;

namespace chiselry {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    struct Settings {
        std::filesystem::path databasePath;
        std::filesystem::path keyPath;  // empty: the database path with ".key" appended
    };

    // Opens or creates the store, making missing folders. Nothing when no file can be used (logged).
    [[nodiscard]] static std::unique_ptr<SqlitePreferenceStore> Open(const Settings& settings);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    [[nodiscard]] int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0) const override;
    [[nodiscard]] int64_t GetLong(std::string_view key, int64_t defaultValue = 0) const override;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    bool SetInt(std::string_view key, int32_t value) override { return write(key, value); }
    bool SetFloat(std::string_view key, float value) override { return write(key, value); }
    bool SetLong(std::string_view key, int64_t value) override { return write(key, value); }
    bool SetString(std::string_view key, std::string_view value) override { return write(key, std::string(value)); }

    [[nodiscard]] bool HasKey(std::string_view key) const override { return values_.contains(key); }
    bool DeleteKey(std::string_view key) override;
    bool Save() override;

    // The file could be read but not written: nothing of this run is kept.
    [[nodiscard]] bool readOnly() const { return readOnly_; }
    // Keys whose latest value is not in the file yet.
    [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }
    [[nodiscard]] static std::filesystem::path VerifiedCopyPath(const std::filesystem::path& databasePath);

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqlitePreferenceStore(sqlite3* db, const MacKey& key, std::filesystem::path path, bool readOnly);
    [[nodiscard]] bool prepare();
    [[nodiscard]] bool write(std::string_view key, PreferenceValue value);
    [[nodiscard]] bool flush();
    [[nodiscard]] bool writeRow(const std::string& key);
    [[nodiscard]] bool writeDirectory();
    void keepVerifiedCopy();

    sqlite3* db_;
    MacKey key_;
    std::filesystem::path path_;
    bool readOnly_;
    bool failing_ = false;  // the last write failed; said once until one succeeds
    PreferenceValues values_;
    std::set<std::string, std::less<>> pending_;  // set or deleted in memory, not yet in the file
    bool directoryPending_ = false;
    Statement upsert_;
    Statement delete_;
    Statement directory_;
};

// The store the game runs on: the SQLite file, or memory when no file can be used, so the game still
// plays (nothing is kept after the run; the reason is logged as an error).
[[nodiscard]] std::unique_ptr<PreferenceStore> OpenPreferenceStore(const SqlitePreferenceStore::Settings& settings);

}  // namespace chiselry
