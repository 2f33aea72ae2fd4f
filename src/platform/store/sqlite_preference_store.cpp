/*
 * Serves reads from an in-memory map and sends changes to SQLite in batches. Opening checks the
 * header, reads the file and, on damage, merges what verifies with the verified copy before the
 * first flush. A set or delete changes values_ first, marks the key in pending_ and calls flush(),
 * which derives each row's statement from values_: a pending key still in the map is upserted, one
 * no longer there is deleted. directoryPending_ marks a changed key set, so the signed key list
 * goes into the same transaction as the rows. A failed flush leaves the marks in place for the
 * next one.
 */
#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <system_error>

#include "platform/log.h"
#include "platform/store/database_header.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/store_file.h"

namespace chiselry {
namespace {

// The parameter numbers match the bind indexes in writeRow(). ON CONFLICT(key) needs a unique
// constraint on key, otherwise preparing this statement fails. An update replaces type, value and
// mac together, because the MAC covers the type and value as well as the key.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value, mac) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value, mac = excluded.mac";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// Run by writeDirectory() inside flush()'s transaction, so the table and the version number are
// committed or rolled back with the rows. The CHECK limits the table to one row, which kDirectory
// then overwrites.
constexpr const char* kDirectorySchema =
    "CREATE TABLE IF NOT EXISTS directory(id INTEGER PRIMARY KEY CHECK(id = 1), keys BLOB NOT NULL, mac BLOB NOT NULL);"
    "PRAGMA user_version = 1";
constexpr const char* kDirectory =
    "INSERT INTO directory(id, keys, mac) VALUES(1, ?1, ?2) "
    "ON CONFLICT(id) DO UPDATE SET keys = excluded.keys, mac = excluded.mac";

// A null pointer would bind SQL NULL, which no key equals.
const char* KeyText(std::string_view key) { return key.data() ? key.data() : ""; }

// Leaves a reused statement ready for its next use, however the current one ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    // A statement that has stepped must be reset before it can be bound again, and its old
    // bindings point at buffers of a call that is over.
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void MakeParentFolder(const std::filesystem::path& file) {
    if (file.parent_path().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);  // a failure shows at open
}

// A folder path that names something else (a file) says so, instead of failing later on its contents.
bool FolderUsable(const std::filesystem::path& file) {
    // A bare file name has an empty parent, which stands for the working folder.
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    // Climbs to the nearest ancestor that exists, since missing folders can still be made. For
    // a/b/prefs.db with only a present, a/b is skipped and a decides: a folder gives true, a plain
    // file gives false.
    for (std::filesystem::path p = folder; !p.empty(); p = p.parent_path()) {
        if (std::filesystem::exists(p, ec)) {
            if (std::filesystem::is_directory(p, ec)) return true;
            Log::Error("Preference store: " + p.string() + " is not a folder; nothing is saved in this run");
            return false;
        }
        // The root is its own parent, so without this check the climb would not end.
        if (p == p.parent_path()) break;
    }
    return true;
}

bool Writable(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    // The journal and its index are made beside the file, so the folder must take new files too.
    if (::access(folder.c_str(), W_OK) != 0) return false;
    // A file that does not exist yet counts as writable, because the folder was just found to take
    // new files.
    return !std::filesystem::exists(file, ec) || ::access(file.c_str(), W_OK) == 0;
}

// What a damaged file held, completed from the verified copy; each key that is lost or restored is
// named once.
PreferenceValues Recover(const StoreContents& found, const StoreContents& copy, const std::filesystem::path& file) {
    // A directory that verifies says which keys the file held last; the copy may hold keys deleted since.
    PreferenceValues values;
    // The copy goes in first, as the base. With a directory of {a, b}, verified rows {a=5} and a
    // copy of {a=3, b=7, c=1}, this adds a=3 and b=7 and leaves out c; the next loop then sets
    // a=5.
    for (const auto& [key, value] : copy.values)
        if (!found.directory || std::find(found.directory->begin(), found.directory->end(), key) != found.directory->end())
            values.insert_or_assign(key, value);
    // Verified rows of the file override the copy, which may be older. Using emplace here would
    // keep the stale values.
    for (const auto& [key, value] : found.values) values.insert_or_assign(key, value);
    // Keys to report on: those of the file's directory, or the copy's when the file has none, plus
    // the rejected ones. A row whose key b was damaged into x yields both names: b as missing and
    // x as rejected.
    std::set<std::string, std::less<>> expected;
    if (found.directory) expected.insert(found.directory->begin(), found.directory->end());
    else if (copy.directory) expected.insert(copy.directory->begin(), copy.directory->end());
    std::map<std::string, std::string, std::less<>> why;
    for (const StoreContents::Rejected& r : found.rejected) {
        expected.insert(r.key);
        // emplace keeps the first reason when a key was rejected more than once.
        why.emplace(r.key, r.why);
    }
    for (const std::string& key : expected) {
        if (found.values.contains(key)) continue;
        const auto reason = why.find(key);
        const std::string because = reason != why.end() ? reason->second : "its row is missing";
        if (values.contains(key)) {
            Log::Warning("Stored value " + key + " restored from the verified copy (" + because + ")");
        } else {
            Log::Error("Stored value " + key + " was lost: " + because);
        }
    }
    if (!found.directory && !copy.directory) {
        Log::Error("Preference store " + file.string() +
                   ": which keys it held cannot be told; values that were not recovered read as absent");
    }
    return values;
}

}  // namespace

void SqlitePreferenceStore::StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// Takes over db, which the destructor closes. Statements are not ready until prepare() has run.
SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, const MacKey& key, std::filesystem::path path, bool readOnly)
    : db_(db), key_(key), path_(std::move(path)), readOnly_(readOnly) {}

// Statements go before the connection: sqlite3_close refuses to close while any are unfinalized,
// and the members would otherwise be destroyed only after this body. Nothing is flushed here, so
// values still pending at this point are not written.
SqlitePreferenceStore::~SqlitePreferenceStore() {
    upsert_.reset();
    delete_.reset();
    directory_.reset();
    sqlite3_close(db_);
}

std::filesystem::path SqlitePreferenceStore::VerifiedCopyPath(const std::filesystem::path& databasePath) {
    return databasePath.string() + ".verified";
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const Settings& settings) {
    const std::filesystem::path& file = settings.databasePath;
    const std::filesystem::path keyPath = settings.keyPath.empty() ? std::filesystem::path(file.string() + ".key") : settings.keyPath;
    // The key's folder is checked only when it differs, so that one bad folder is not logged
    // twice.
    if (!FolderUsable(file) || (keyPath.parent_path() != file.parent_path() && !FolderUsable(keyPath))) return nullptr;
    MakeParentFolder(file);
    MakeParentFolder(keyPath);

    std::error_code ec;
    const bool hadDatabase = std::filesystem::exists(file, ec);
    const auto key = LoadOrCreateMacKey(keyPath);
    if (!key) return nullptr;
    // Rows signed with an earlier key cannot verify under a new one.
    if (key->created && hadDatabase) {
        Log::Warning("New preference key " + keyPath.string() + ": values stored before it will read as absent");
    }
    const bool writable = Writable(file);

    std::string headerProblem;
    // Must come before SQLite opens the file, because SQLite takes a missing or zero-length file
    // for a new, empty database and would report no damage.
    const HeaderState header = CheckDatabaseHeader(file, headerProblem);
    if (header == HeaderState::Unreadable) {
        Log::Error("Preference store " + file.string() + " cannot be read: " + headerProblem + "; it is kept as it is");
        return nullptr;
    }
    FileReading reading;
    if (header == HeaderState::Damaged) {
        reading.outcome = FileReading::Outcome::Damaged;
        reading.why = headerProblem;
    } else if (header == HeaderState::Absent && !ReadVerifiedCopy(VerifiedCopyPath(file), key->key).values.empty()) {
        // Deleted or cut to nothing by something else; to start afresh, remove the copy too.
        reading.outcome = FileReading::Outcome::Damaged;
        reading.why = "it is missing or empty, while its verified copy holds values";
    } else {
        if (header == HeaderState::Absent && !key->created) {
            Log::Warning("Preference store " + file.string() +
                         " is missing or empty while its key file exists: which keys it held cannot be told");
        }
        reading = ReadStoreFile(file, key->key, writable);
    }
    if (reading.outcome == FileReading::Outcome::Unusable) {
        Log::Error("Preference store " + file.string() + " " + reading.why + "; it is kept as it is");
        return nullptr;
    }

    std::unique_ptr<SqlitePreferenceStore> store;
    if (reading.outcome == FileReading::Outcome::Read) {
        store.reset(new SqlitePreferenceStore(reading.db, key->key, file, reading.readOnly));
        store->values_ = std::move(reading.contents.values);
        // Compared after the move, against the store's own map. Both lists are sorted, the map by
        // its ordering and the directory by its format, so comparing them element by element is
        // enough. A missing or different directory is rewritten by the flush below.
        store->directoryPending_ = !reading.contents.directory || *reading.contents.directory != [&] {
            std::vector<std::string> keys;
            for (const auto& [k, v] : store->values_) keys.push_back(k);
            return keys;
        }();
    } else {
        Log::Warning("Preference store " + file.string() + " is damaged: " + reading.why + "; recovering what it holds");
        StoreContents found = std::move(reading.contents);
        // A complete scan has already seen every row, so salvage is tried only after a bad header
        // or an early stop. The result with more verified rows wins and a tie goes to salvage: 3
        // rows read against 5 salvaged takes the 5, against 2 keeps the 3.
        if (header == HeaderState::Damaged || !found.complete) {
            StoreContents salvaged = SalvageStoreFile(file, key->key);
            if (salvaged.values.size() >= found.values.size()) found = std::move(salvaged);
        }
        // The old file and the copy are both read before anything replaces them: the file is set
        // aside next, and keepVerifiedCopy() overwrites the copy at the end.
        PreferenceValues values = Recover(found, ReadVerifiedCopy(VerifiedCopyPath(file), key->key), file);
        bool readOnly = !writable;
        // If the damaged file cannot be moved away, the store turns read-only, so that new rows
        // are not written into it.
        if (writable && std::filesystem::exists(file, ec) && !SetAsideDatabase(file)) readOnly = true;
        FileReading fresh;
        if (!readOnly) {
            fresh = ReadStoreFile(file, key->key, true);
            if (fresh.outcome != FileReading::Outcome::Read) {
                Log::Error("Preference store " + file.string() + " cannot be made afresh: " + fresh.why);
                sqlite3_close(fresh.db);
                return nullptr;
            }
            readOnly = fresh.readOnly;
        } else {
            // Gives the store a connection to own; prepare() and flush() both return before using
            // it when readOnly_ is set.
            sqlite3_open_v2(":memory:", &fresh.db, SQLITE_OPEN_READWRITE, nullptr);  // never written
        }
        store.reset(new SqlitePreferenceStore(fresh.db, key->key, file, readOnly));
        store->values_ = std::move(values);
        // The new file is empty, so every recovered value is marked and the first flush writes
        // them all in one transaction.
        for (const auto& [k, v] : store->values_) store->pending_.insert(k);
        store->directoryPending_ = true;
    }
    if (!store->prepare()) return nullptr;
    if (store->readOnly_) {
        Log::Error("Preference store " + file.string() +
                   " cannot be written (read-only): your progress shows, but the progress of this run will not be kept");
        return store;
    }
    // The copy is refreshed only from a file that took everything. If the flush fails, the store
    // is still returned, with its values in memory and waiting.
    if (store->flush()) store->keepVerifiedCopy();
    return store;
}

// Compiling the statements needs the prefs table to exist already. A read-only store keeps null
// statements, which is sound only because flush() refuses to write first.
bool SqlitePreferenceStore::prepare() {
    if (readOnly_) return true;
    int rc = SQLITE_OK;
    for (const auto& [sql, statement] : {std::pair{kUpsert, &upsert_}, std::pair{kDelete, &delete_}}) {
        sqlite3_stmt* prepared = nullptr;
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement->reset(prepared);
        if (rc != SQLITE_OK) {
            Log::Error("Preference store " + path_.string() + " cannot be prepared: " + sqlite3_errmsg(db_));
            return false;
        }
    }
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (std::string_view(text ? text : "") != "wal")
            Log::Warning("Preference store " + path_.string() + " runs without WAL (" + (text ? text : "") + ")");
    }
    sqlite3_finalize(mode);
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Warning("Preference store " + path_.string() + " cannot be made fully durable: " + sqlite3_errmsg(db_));
    }
    return true;
}

// Memory changes even when the write fails, so getters show the new value while false tells the
// caller it is not in the file yet. Only a new key alters the directory; setting an existing key
// again rewrites just its row, and may change its type.
bool SqlitePreferenceStore::write(std::string_view key, PreferenceValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        directoryPending_ = true;
    } else {
        it->second = std::move(value);
    }
    if (!pending_.contains(key)) pending_.emplace(key);
    return flush();
}

bool SqlitePreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An unknown key changes nothing, but the call still retries whatever waits and returns that
    // result.
    if (it == values_.end()) return flush();
    values_.erase(it);
    directoryPending_ = true;
    if (!pending_.contains(key)) pending_.emplace(key);
    return flush();
}

bool SqlitePreferenceStore::writeRow(const std::string& key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        ResetOnExit reset{delete_.get()};
        sqlite3_bind_text(delete_.get(), 1, KeyText(key), static_cast<int>(key.size()), SQLITE_STATIC);
        // Deleting a key that never reached the file matches no row and still ends in SQLITE_DONE,
        // so it counts as success.
        return sqlite3_step(delete_.get()) == SQLITE_DONE;
    }
    const PreferenceValue& value = it->second;
    sqlite3_stmt* statement = upsert_.get();
    ResetOnExit reset{statement};
    const Mac mac = RowMac(key_, key, value);
    sqlite3_bind_text(statement, 1, KeyText(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, static_cast<int>(TypeOf(value)));
    if (const auto* i = std::get_if<int32_t>(&value)) sqlite3_bind_int(statement, 3, *i);
    // Stores the float's bit pattern as an integer, so no rounding or text conversion can alter
    // it: 1.0f is 0x3F800000, stored as 1065353216. Going through uint32_t keeps the number
    // non-negative, also for negative floats.
    if (const auto* f = std::get_if<float>(&value)) sqlite3_bind_int64(statement, 3, std::bit_cast<uint32_t>(*f));
    if (const auto* l = std::get_if<int64_t>(&value)) sqlite3_bind_int64(statement, 3, *l);
    if (const auto* s = std::get_if<std::string>(&value)) sqlite3_bind_text(statement, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    sqlite3_bind_blob(statement, 4, mac.data(), static_cast<int>(mac.size()), SQLITE_STATIC);
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool SqlitePreferenceStore::writeDirectory() {
    // Prepared on first use, since the statement cannot compile until its table exists. flush()
    // drops it after a failure, and the next call comes through here again.
    if (!directory_) {
        if (sqlite3_exec(db_, kDirectorySchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v3(db_, kDirectory, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        directory_.reset(prepared);
        if (rc != SQLITE_OK) return false;
    }
    const std::string blob = EncodeKeys(values_);
    const Mac mac = DirectoryMac(key_, blob);
    ResetOnExit reset{directory_.get()};
    // SQLITE_STATIC makes SQLite keep only the pointers, so blob and mac must stay alive and
    // unchanged until the step is done.
    sqlite3_bind_blob(directory_.get(), 1, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    sqlite3_bind_blob(directory_.get(), 2, mac.data(), static_cast<int>(mac.size()), SQLITE_STATIC);
    return sqlite3_step(directory_.get()) == SQLITE_DONE;
}

// One transaction for everything pending: either all of it is in the file or none of it is, and what
// is not stays pending.
bool SqlitePreferenceStore::flush() {
    if (pending_.empty() && !directoryPending_) return true;
    if (readOnly_) return false;
    // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not halfway
    // through the rows.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeRow(*it);
    if (ok && directoryPending_) ok = writeDirectory();
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Copied before the rollback, which would replace the connection's message.
        const std::string error = sqlite3_errmsg(db_);
        // Autocommit is on when BEGIN failed or SQLite has already rolled back by itself; a
        // ROLLBACK would then only fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // A directory statement made inside a rolled-back transaction may name a table that is gone.
        directory_.reset();
        if (!failing_) {
            Log::Error("Preference store " + path_.string() + " could not write (" + error + "); " +
                       std::to_string(pending_.size()) + " value(s) wait for the next write");
        }
        failing_ = true;
        return false;
    }
    if (failing_) Log::Info("Preference store " + path_.string() + " writes again; nothing waits");
    failing_ = false;
    pending_.clear();
    directoryPending_ = false;
    return true;
}

// The journal is folded back, which is what a backup of the data folder copies, and the verified copy
// takes the state that is now in the file.
bool SqlitePreferenceStore::Save() {
    if (!flush()) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Only a warning, because the rows are already committed and durable in the journal.
    if (rc != SQLITE_OK) Log::Warning(std::string("Preference store could not checkpoint: ") + sqlite3_errmsg(db_));
    keepVerifiedCopy();
    return true;
}

void SqlitePreferenceStore::keepVerifiedCopy() {
    // Returns early while rows wait, so the copy never takes a file that lags behind memory.
    if (readOnly_ || !pending_.empty()) return;
    const std::filesystem::path copyPath = VerifiedCopyPath(path_);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(copyPath.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(copy, 2000);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            // Success needs both the step to reach SQLITE_DONE and the finish to return SQLITE_OK.
            // If only the finish fails, rc stays SQLITE_DONE, which is not SQLITE_OK and so is
            // still reported below.
            rc = sqlite3_backup_finish(backup) == SQLITE_OK && rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            // A failed backup_init leaves its error on the destination connection, not on db_.
            rc = sqlite3_errcode(copy);
        }
    }
    if (rc != SQLITE_OK) Log::Warning("Preference store could not refresh its verified copy " + copyPath.string() + ": " + ResultText(rc));
    // Needed after a failed open too, as SQLite usually hands back a handle even then; closing
    // null does nothing.
    sqlite3_close(copy);
}

// The stored type must match exactly, with no conversion between types: after SetInt(key, 7),
// GetLong(key, 1) returns 1. A missing key and a key of another type look the same to the caller;
// HasKey() tells them apart.
int32_t SqlitePreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    const auto* v = it != values_.end() ? std::get_if<int32_t>(&it->second) : nullptr;
    return v ? *v : defaultValue;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    const auto* v = it != values_.end() ? std::get_if<float>(&it->second) : nullptr;
    return v ? *v : defaultValue;
}

int64_t SqlitePreferenceStore::GetLong(std::string_view key, int64_t defaultValue) const {
    const auto it = values_.find(key);
    const auto* v = it != values_.end() ? std::get_if<int64_t>(&it->second) : nullptr;
    return v ? *v : defaultValue;
}

// Returns a copy, so the result stays valid after later sets and deletes.
std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    const auto* v = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return v ? *v : std::string(defaultValue);
}

// Never returns null, so callers need no check; Open() has already logged the particular cause.
std::unique_ptr<PreferenceStore> OpenPreferenceStore(const SqlitePreferenceStore::Settings& settings) {
    if (auto store = SqlitePreferenceStore::Open(settings)) return store;
    Log::Error("Preference store unavailable at " + settings.databasePath.string() +
               "; progress will not be kept after this run");
    return std::make_unique<MemoryPreferenceStore>();
}

}  // namespace chiselry
