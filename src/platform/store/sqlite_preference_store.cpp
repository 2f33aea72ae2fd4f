#include "platform/store/sqlite_preference_store.h"

#include <sodium.h>
#include <sqlite3.h>

#include <array>
#include <bit>
#include <limits>
#include <system_error>

#include "platform/log.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/set_aside.h"

namespace chiselry {
namespace {

// Stored in the type column and signed with the row; the numbers are part of the file format.
enum class RowType : int { Int = 1, Float = 2, Long = 3, String = 4 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL, mac BLOB NOT NULL"
    ") WITHOUT ROWID";
constexpr const char* kSelect = "SELECT type, value, mac FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value, mac) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, mac = excluded.mac";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

using Mac = std::array<unsigned char, crypto_generichash_BYTES>;
static_assert(kMacKeyBytes == crypto_generichash_KEYBYTES);
static_assert(crypto_generichash_BYTES == 32);

using Value = std::variant<int32_t, float, int64_t, std::string>;

// A null pointer would bind SQL NULL, which no key equals.
const char* KeyText(std::string_view key) { return key.data() ? key.data() : ""; }

void AddLittleEndian(crypto_generichash_state& state, uint64_t value, int bytes) {
    std::array<unsigned char, 8> out{};
    for (int i = 0; i < bytes; ++i) out[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    crypto_generichash_update(&state, out.data(), static_cast<unsigned long long>(bytes));
}

RowType TypeOf(const Value& value) {
    return static_cast<RowType>(static_cast<int>(value.index()) + 1);
}

// MAC over the key (length first, so key and value cannot trade bytes), the type and the value in a
// fixed byte order; floats by their bits.
Mac ComputeMac(const MacKey& secret, std::string_view key, const Value& value) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, secret.data(), kMacKeyBytes, crypto_generichash_BYTES);
    AddLittleEndian(state, key.size(), 8);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    AddLittleEndian(state, static_cast<uint64_t>(TypeOf(value)), 1);
    if (const auto* i = std::get_if<int32_t>(&value)) AddLittleEndian(state, static_cast<uint32_t>(*i), 4);
    if (const auto* f = std::get_if<float>(&value)) AddLittleEndian(state, std::bit_cast<uint32_t>(*f), 4);
    if (const auto* l = std::get_if<int64_t>(&value)) AddLittleEndian(state, static_cast<uint64_t>(*l), 8);
    if (const auto* s = std::get_if<std::string>(&value)) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(s->data()), s->size());
    }
    Mac mac;
    crypto_generichash_final(&state, mac.data(), mac.size());
    return mac;
}

// The value column of the current row, checked against its declared type. Floats are kept as their
// bit pattern, so every float (NaN included, which SQLite would turn into NULL) comes back exactly.
std::optional<Value> ColumnValue(sqlite3_stmt* row) {
    const int64_t type = sqlite3_column_int64(row, 0);
    const int storage = sqlite3_column_type(row, 1);
    if (type == static_cast<int>(RowType::String)) {
        if (storage != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    }
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const int64_t number = sqlite3_column_int64(row, 1);
    switch (type) {
        case static_cast<int>(RowType::Int):
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) break;
            return static_cast<int32_t>(number);
        case static_cast<int>(RowType::Float):
            if (number < 0 || number > std::numeric_limits<uint32_t>::max()) break;
            return std::bit_cast<float>(static_cast<uint32_t>(number));
        case static_cast<int>(RowType::Long): return number;
        default: break;
    }
    return std::nullopt;
}

// Leaves a reused statement ready for its next use, however the current one ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// First column of the first row of a pragma; the return code is left in `rc`.
std::string PragmaText(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    std::string text;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text = t ? t : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return text;
}

void MakeParentFolder(const std::filesystem::path& file) {
    if (file.parent_path().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);  // a failure shows at open
}

// The WAL and its index belong to the damaged file: left in place they would be replayed into the
// fresh database.
bool SetAsideDatabase(const std::filesystem::path& db) {
    const auto aside = SetAsideDamagedFile(db);
    if (!aside) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path from = db.string() + suffix;
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, aside->string() + suffix, ec);
        if (ec) {
            Log::Error("Could not set aside " + from.string() + ": " + ec.message());
            return false;
        }
    }
    return true;
}

}  // namespace

void SqlitePreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, const MacKey& key) : db_(db), key_(key) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    select_.reset();
    upsert_.reset();
    delete_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const Settings& settings) {
    const std::filesystem::path& db = settings.databasePath;
    const std::filesystem::path keyPath = settings.keyPath.empty() ? std::filesystem::path(db.string() + ".key") : settings.keyPath;
    MakeParentFolder(db);
    MakeParentFolder(keyPath);

    std::error_code ec;
    const bool hadDatabase = std::filesystem::exists(db, ec);
    const auto key = LoadOrCreateMacKey(keyPath);
    if (!key) return nullptr;
    if (key->created && hadDatabase) {
        Log::Warning("New preference key " + keyPath.string() + ": values stored before it will read as absent");
    }

    std::unique_ptr<SqlitePreferenceStore> store;
    OpenResult result = TryOpen(db, key->key, store);
    if (result == OpenResult::Damaged) {
        if (!SetAsideDatabase(db)) return nullptr;
        result = TryOpen(db, key->key, store);
    }
    return result == OpenResult::Ok ? std::move(store) : nullptr;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpen(const std::filesystem::path& path, const MacKey& key,
                                                                 std::unique_ptr<SqlitePreferenceStore>& store) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Could not open preference store " + path.string() + ": " + sqlite3_errstr(rc));
        sqlite3_close(db);
        return OpenResult::CantOpen;
    }
    store.reset(new SqlitePreferenceStore(db, key));  // closes the connection on every early return
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);

    const auto fail = [&](const std::string& what, OpenResult result) {
        Log::Error("Preference store " + path.string() + " " + what);
        store.reset();
        return result;
    };
    const auto failOn = [&](const std::string& what, int code) {
        return fail(what + ": " + sqlite3_errmsg(db), IsDamage(code) ? OpenResult::Damaged : OpenResult::CantOpen);
    };
    // A table of ours that another program reshaped is as good as damaged.
    const auto failOnSchema = [&](int code) {
        return fail(std::string("has no usable table: ") + sqlite3_errmsg(db),
                    code == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::CantOpen);
    };

    // Nothing is changed in the file until it has proved to be a sound store of ours, so a file set
    // aside is exactly the file that was found.
    const std::string check = PragmaText(db, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return failOn("cannot be read", rc);
    if (check != "ok") return fail("failed its integrity check (" + check + ")", OpenResult::Damaged);
    if (sqlite3_db_readonly(db, "main") == 1) return fail("is read-only", OpenResult::CantOpen);
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failOnSchema(rc);
    const std::pair<const char*, Statement*> statements[] = {
        {kSelect, &store->select_}, {kUpsert, &store->upsert_}, {kDelete, &store->delete_}};
    for (const auto& [sql, statement] : statements) {
        sqlite3_stmt* prepared = nullptr;
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (rc != SQLITE_OK) return failOnSchema(rc);
    }

    const std::string mode = PragmaText(db, "PRAGMA journal_mode=WAL", rc);
    if (rc != SQLITE_OK) return failOn("cannot be configured", rc);
    if (mode != "wal") Log::Warning("Preference store " + path.string() + " runs without WAL (" + mode + ")");
    PragmaText(db, "PRAGMA synchronous=FULL", rc);
    if (rc != SQLITE_OK) return failOn("cannot be configured", rc);
    return OpenResult::Ok;
}

std::optional<SqlitePreferenceStore::Value> SqlitePreferenceStore::read(std::string_view key) const {
    sqlite3_stmt* statement = select_.get();
    ResetOnExit reset{statement};
    sqlite3_bind_text(statement, 1, KeyText(key), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        reportOnce(key, "it could not be read");
        return std::nullopt;
    }
    auto value = ColumnValue(statement);
    const bool macIsBlob = sqlite3_column_type(statement, 2) == SQLITE_BLOB;
    const auto* mac = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 2));
    if (!value || !macIsBlob || sqlite3_column_bytes(statement, 2) != crypto_generichash_BYTES) {
        reportOnce(key, "it could not be read");
        return std::nullopt;
    }
    const Mac expected = ComputeMac(key_, key, *value);
    if (crypto_verify_32(expected.data(), mac) != 0) {
        reportOnce(key, "it failed its integrity check");
        return std::nullopt;
    }
    return value;
}

void SqlitePreferenceStore::write(std::string_view key, const Value& value) {
    sqlite3_stmt* statement = upsert_.get();
    ResetOnExit reset{statement};
    const Mac mac = ComputeMac(key_, key, value);
    sqlite3_bind_text(statement, 1, KeyText(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, static_cast<int>(TypeOf(value)));
    if (const auto* i = std::get_if<int32_t>(&value)) sqlite3_bind_int(statement, 3, *i);
    if (const auto* f = std::get_if<float>(&value)) sqlite3_bind_int64(statement, 3, std::bit_cast<uint32_t>(*f));
    if (const auto* l = std::get_if<int64_t>(&value)) sqlite3_bind_int64(statement, 3, *l);
    if (const auto* s = std::get_if<std::string>(&value)) {
        sqlite3_bind_text(statement, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    }
    sqlite3_bind_blob(statement, 4, mac.data(), static_cast<int>(mac.size()), SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Error("Preference store could not write " + std::string(key) + ": " + sqlite3_errmsg(db_));
        return;
    }
    if (auto it = reported_.find(key); it != reported_.end()) reported_.erase(it);  // a fresh row may be logged again
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* statement = delete_.get();
    ResetOnExit reset{statement};
    sqlite3_bind_text(statement, 1, KeyText(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        Log::Error("Preference store could not delete " + std::string(key) + ": " + sqlite3_errmsg(db_));
    }
}

// Every write is already durable (synchronous=FULL); folding the WAL back makes the main file whole on
// its own, which is what a backup of the data folder copies.
void SqlitePreferenceStore::Save() {
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) Log::Warning(std::string("Preference store could not checkpoint: ") + sqlite3_errmsg(db_));
}

void SqlitePreferenceStore::reportOnce(std::string_view key, std::string_view what) const {
    if (!reported_.insert(std::string(key)).second) return;
    Log::Warning("Ignoring stored value " + std::string(key) + ": " + std::string(what));
}

int32_t SqlitePreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto value = read(key);
    const auto* v = value ? std::get_if<int32_t>(&*value) : nullptr;
    return v ? *v : defaultValue;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto value = read(key);
    const auto* v = value ? std::get_if<float>(&*value) : nullptr;
    return v ? *v : defaultValue;
}

int64_t SqlitePreferenceStore::GetLong(std::string_view key, int64_t defaultValue) const {
    const auto value = read(key);
    const auto* v = value ? std::get_if<int64_t>(&*value) : nullptr;
    return v ? *v : defaultValue;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = read(key);
    auto* v = value ? std::get_if<std::string>(&*value) : nullptr;
    return v ? std::move(*v) : std::string(defaultValue);
}

std::unique_ptr<PreferenceStore> OpenPreferenceStore(const SqlitePreferenceStore::Settings& settings) {
    if (auto store = SqlitePreferenceStore::Open(settings)) return store;
    Log::Error("Preference store unavailable at " + settings.databasePath.string() +
               "; progress will not be kept after this run");
    return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace chiselry
