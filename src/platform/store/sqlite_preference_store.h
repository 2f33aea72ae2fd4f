#pragma once
// The player's preferences in one SQLite file (WAL journal). Every set is one UPSERT that is durable
// when it returns (synchronous=FULL): coins paid just before the battery dies are kept. Save() folds
// the journal back into the main file, so the file alone holds everything.
//
// Each row is signed with a keyed MAC (BLAKE2b) over key, type and value; a row that fails it, or
// that cannot be read, reads as absent and is logged once. A file that is not a sound database at
// open is set aside (renamed, never deleted) and the store starts empty.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "platform/store/mac_key_file.h"
#include "platform/store/preference_store.h"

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

    void SetInt(std::string_view key, int32_t value) override { write(key, value); }
    void SetFloat(std::string_view key, float value) override { write(key, value); }
    void SetLong(std::string_view key, int64_t value) override { write(key, value); }
    void SetString(std::string_view key, std::string_view value) override { write(key, std::string(value)); }

    [[nodiscard]] bool HasKey(std::string_view key) const override { return read(key).has_value(); }
    void DeleteKey(std::string_view key) override;
    void Save() override;

private:
    using Value = std::variant<int32_t, float, int64_t, std::string>;
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqlitePreferenceStore(sqlite3* db, const MacKey& key);
    enum class OpenResult { Ok, CantOpen, Damaged };
    [[nodiscard]] static OpenResult TryOpen(const std::filesystem::path& path, const MacKey& key,
                                            std::unique_ptr<SqlitePreferenceStore>& store);

    [[nodiscard]] std::optional<Value> read(std::string_view key) const;
    void write(std::string_view key, const Value& value);
    void reportOnce(std::string_view key, std::string_view what) const;

    sqlite3* db_;
    MacKey key_;
    Statement select_;
    Statement upsert_;
    Statement delete_;
    mutable std::set<std::string, std::less<>> reported_;  // keys already logged as rejected
};

// The store the game runs on: the SQLite file, or memory when no file can be used, so the game still
// plays (nothing is kept after the run; the reason is logged as an error).
[[nodiscard]] std::unique_ptr<PreferenceStore> OpenPreferenceStore(const SqlitePreferenceStore::Settings& settings);

}  // namespace chiselry
