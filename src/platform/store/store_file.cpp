/*
 * Opens the SQLite preference file and sorts the result into usable, damaged or out of reach.
 * ReadStoreFile repeats ReadOnce while the fault looks temporary; ReadOnce opens a connection,
 * runs SQLite's quick check, makes sure the table exists, then lets ReadContents load the rows
 * with the key. Only a reading with outcome Read keeps its connection open; the other outcomes
 * close it first. For a damaged file, SalvageStoreFile reads the rows through a temporary copy,
 * and SetAsideDatabase renames the file and its companions.
 */
#include "platform/store/store_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log.h"
#include "platform/store/database_header.h"
#include "platform/store/set_aside.h"

namespace chiselry {
namespace {

constexpr int kAttempts = 4;

enum class Access { ReadWrite, ReadOnly, Immutable };

// An extended result code keeps its primary code in the low byte: 266 is 0x10A, which gives 10,
// SQLITE_IOERR.
int Primary(int rc) { return rc & 0xff; }
bool IsDamage(int rc) { return Primary(rc) == SQLITE_NOTADB || Primary(rc) == SQLITE_CORRUPT; }
bool IsPassing(int rc) {
    const int p = Primary(rc);
    return p == SQLITE_IOERR || p == SQLITE_BUSY || p == SQLITE_LOCKED || p == SQLITE_NOMEM || p == SQLITE_PROTOCOL;
}

// A path as an SQLite URI, so that '?', '#' and '%' in folder names stay part of the path.
std::string FileUri(const std::filesystem::path& file, const char* query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // The unsigned type matters: a byte above 127 could be negative as a plain char, which isalnum
    // does not accept and which would index outside kHex. A '?' (0x3F) becomes %3F, and a two-byte
    // UTF-8 letter becomes two escapes.
    for (const unsigned char c : std::filesystem::absolute(file).string()) {
        const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

int OpenConnection(const std::filesystem::path& file, Access access, sqlite3** db) {
    int rc = SQLITE_OK;
    switch (access) {
        case Access::ReadWrite: rc = sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); break;
        case Access::ReadOnly: rc = sqlite3_open_v2(FileUri(file, "mode=ro").c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr); break;
        // A WAL file in a folder that cannot be written has no index to share: read it as it stands.
        case Access::Immutable: rc = sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr); break;
    }
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and it has to be closed.
        // Clearing the pointer turns a later close by the caller into a no-op.
        sqlite3_close(*db);
        *db = nullptr;
        return rc;
    }
    sqlite3_extended_result_codes(*db, 1);
    sqlite3_busy_timeout(*db, 2000);
    return SQLITE_OK;
}

// Every row of the check. An I/O error shows either as the return code or as a row naming it.
int QuickCheck(sqlite3* db, std::string& report) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (!report.empty()) report += "; ";
            report += text ? text : "";
        }
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) return rc;
    if (report.find("I/O error") != std::string::npos || report.find("out of memory") != std::string::npos) return SQLITE_IOERR;
    // "Page 3: unable to get the page. error code=266": a page that could not be read is no proof of damage.
    constexpr std::string_view kCode = "error code=";
    // Damage codes are passed over and the first other code is returned, so one unreadable page
    // outweighs damage reported beside it. The row quoted above gives 266, an I/O error; 11,
    // SQLITE_CORRUPT, would let the loop go on. A number that reads as 0 counts as an I/O error.
    for (std::size_t at = report.find(kCode); at != std::string::npos; at = report.find(kCode, at + 1)) {
        const int code = std::atoi(report.c_str() + at + kCode.size());
        if (!IsDamage(code)) return code != 0 ? code : SQLITE_IOERR;
    }
    return SQLITE_OK;
}

int IntPragma(sqlite3* db, const char* sql, int64_t& value) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string Describe(const StoreContents& c) {
    std::string why;
    const auto add = [&](const std::string& part) { why += (why.empty() ? "" : ", ") + part; };
    if (!c.complete) add("reading it stopped early (" + ResultText(c.errorCode) + ")");
    if (c.outOfOrder) add("its keys are out of order");
    if (c.directoryDamaged) add("its directory of keys failed its integrity check");
    if (!c.rejected.empty()) add(std::to_string(c.rejected.size()) + " row(s) failed their integrity check");
    if (const auto missing = c.MissingKeys(); !missing.empty()) add(std::to_string(missing.size()) + " key(s) are missing");
    return why;
}

enum class Step { Done, Retry };

// One attempt from a clean start. Retry is returned only for a passing fault; the outcome is then
// already Unusable, so r stands as it is when the attempts run out.
Step ReadOnce(const std::filesystem::path& file, const MacKey& key, Access access, FileReading& r) {
    r = FileReading{};
    r.readOnly = access != Access::ReadWrite;
    const auto unusable = [&](const std::string& why, int rc) {
        sqlite3_close(r.db);
        r.db = nullptr;
        r.why = why + " (" + ResultText(rc) + ")";
        if (IsDamage(rc)) {
            r.contents.complete = false;  // nothing read: the caller salvages
            r.outcome = FileReading::Outcome::Damaged;
            return Step::Done;
        }
        r.outcome = FileReading::Outcome::Unusable;
        return IsPassing(rc) ? Step::Retry : Step::Done;
    };
    int rc = OpenConnection(file, access, &r.db);
    if (rc != SQLITE_OK) return unusable("cannot be opened", rc);
    if (access == Access::ReadWrite && sqlite3_db_readonly(r.db, "main") == 1) r.readOnly = true;

    std::string report;
    rc = QuickCheck(r.db, report);
    if (rc != SQLITE_OK) return unusable("cannot be read", rc);
    if (report != "ok") {
        sqlite3_close(r.db);
        r.db = nullptr;
        r.outcome = FileReading::Outcome::Damaged;
        r.contents.complete = false;
        r.why = "failed its integrity check (" + report + ")";
        return Step::Done;
    }
    if (!r.readOnly) {
        // Runs after the check, so the table is added only to a file that passed it. A read-only
        // result here lowers the reading to readOnly instead of failing it.
        rc = sqlite3_exec(r.db,
                          "CREATE TABLE IF NOT EXISTS prefs("
                          "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL, mac BLOB NOT NULL"
                          ") WITHOUT ROWID",
                          nullptr, nullptr, nullptr);
        if (Primary(rc) == SQLITE_READONLY) r.readOnly = true;
        else if (rc != SQLITE_OK) return unusable("cannot be prepared", rc);
    }
    int64_t version = 0;
    rc = IntPragma(r.db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return unusable("cannot be read", rc);

    r.contents = ReadContents(r.db, key);
    // A read cut short by one of these says nothing about damage. SQLITE_CANTOPEN is not among the
    // passing codes, so it ends as Unusable without a retry.
    if (!r.contents.complete && (IsPassing(r.contents.errorCode) || Primary(r.contents.errorCode) == SQLITE_CANTOPEN)) {
        return unusable("cannot be read", r.contents.errorCode);
    }
    // From the first directory on, the file is marked; a directory gone since then was removed.
    if (version >= 1 && !r.contents.directory) r.contents.directoryDamaged = true;
    // SQLITE_ERROR is what a query on a missing table or column gives. The message belongs to the
    // connection, so it is copied before the close below.
    if (!r.contents.complete && Primary(r.contents.errorCode) == SQLITE_ERROR) {
        r.why = std::string("has no usable table (") + sqlite3_errmsg(r.db) + ")";
    } else if (!r.contents.Sound()) {
        r.why = Describe(r.contents);
    }
    if (!r.why.empty()) {
        sqlite3_close(r.db);
        r.db = nullptr;
        r.outcome = FileReading::Outcome::Damaged;
        return Step::Done;
    }
    r.outcome = FileReading::Outcome::Read;
    return Step::Done;
}

// A file that is absent or cannot be opened gives an empty string, which SalvageStoreFile takes to
// mean there is no WAL.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

void RemoveDatabaseFiles(const std::filesystem::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix, ec);
}

StoreContents ReadWithAccess(const std::filesystem::path& file, const MacKey& key, Access access) {
    sqlite3* db = nullptr;
    StoreContents contents;
    if (OpenConnection(file, access, &db) == SQLITE_OK) contents = ReadContents(db, key);
    sqlite3_close(db);
    return contents;
}

}  // namespace

std::string ResultText(int code) { return sqlite3_errstr(code); }

FileReading ReadStoreFile(const std::filesystem::path& file, const MacKey& key, bool writable) {
    FileReading r;
    const Access first = writable ? Access::ReadWrite : Access::ReadOnly;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Waits 50, 100 and 150 ms before the second, third and fourth attempts, 300 ms in all.
        if (attempt > 0) ::usleep(static_cast<useconds_t>(50'000 * attempt));
        if (ReadOnce(file, key, first, r) == Step::Done) break;
    }
    // Last resort for a reader: with immutable=1 SQLite takes no locks and needs no WAL index, so
    // it can succeed where the normal read-only open cannot. It is tried once.
    if (r.outcome == FileReading::Outcome::Unusable && !writable) {
        if (ReadOnce(file, key, Access::Immutable, r) == Step::Retry) r.outcome = FileReading::Outcome::Unusable;
    }
    return r;
}

StoreContents SalvageStoreFile(const std::filesystem::path& file, const MacKey& key) {
    const std::string original = ReadBytes(file);
    const std::string wal = ReadBytes(file.string() + "-wal");
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("chiselry-salvage-" + std::to_string(::getpid()) + ".db");
    const auto attempt = [&](unsigned pageSize) {
        // Each attempt starts from the bytes first read, because the repair edits them in place.
        std::string bytes = original;
        RepairDatabaseHeader(bytes, !wal.empty(), pageSize);
        RemoveDatabaseFiles(copy);
        StoreContents contents;
        if (WriteBytes(copy, bytes) && (wal.empty() || WriteBytes(copy.string() + "-wal", wal))) {
            // Opened for writing so that SQLite can build the index of the copied WAL.
            contents = ReadWithAccess(copy, key, Access::ReadWrite);
        }
        RemoveDatabaseFiles(copy);
        return contents;
    };
    StoreContents best = attempt(0);
    // A page size flipped to another sound one reads as nothing at all: try each.
    for (unsigned size = 512; size <= 65536 && (!best.complete || !best.directory); size *= 2) {
        StoreContents other = attempt(size);
        if (other.values.size() > best.values.size() || (other.directory && !best.directory)) best = std::move(other);
    }
    return best;
}

StoreContents ReadVerifiedCopy(const std::filesystem::path& copy, const MacKey& key) {
    std::error_code ec;
    if (!std::filesystem::exists(copy, ec)) return {};
    StoreContents contents = ReadWithAccess(copy, key, Access::ReadOnly);
    if (contents.values.empty()) contents = ReadWithAccess(copy, key, Access::Immutable);
    return contents;
}

bool SetAsideDatabase(const std::filesystem::path& db) {
    // The main file moves first, since the companions take their new names from it: SQLite finds a
    // WAL by adding "-wal" to the database name. A false result can therefore come after the main
    // file has already moved.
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

}  // namespace chiselry
