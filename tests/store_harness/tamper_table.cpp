// A saved store, damaged in every way in turn: single-bit flips, truncations, edits through SQL, renames
// and deletes; each once with the file alone and once with its verified copy beside it. A value may be
// kept or lost, but a lost one must be named, and none may ever read as another value.

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store/sqlite_preference_store.h"
#include "platform/store/temp_dir.h"
#include "store_harness/harness.h"

namespace chiselry::harness {
namespace {

// The type held in value picks both the setter that stores it and the getter that reads it back.
struct Expected {
    const char* key;
    PreferenceValue value;
};

// Covers the four stored types. The int64 lies beyond 32 bits, so a narrowed value would show, and
// 2.5 is exact in binary, so floats can be compared for equality. The SQL edits below name some of
// these keys and must change along with them.
const std::vector<Expected>& Values() {
    static const std::vector<Expected> values = {
        {"coins", int32_t{987654}}, {"diamonds", int32_t{5}},       {"likes", int32_t{123}},
        {"level", int32_t{4}},      {"speed", 2.5f},                {"seconds", int64_t{9'000'000'000}},
        {"list", std::string("3|-1|12")}, {"map", std::string("5:2|1:7")}};
    return values;
}

PreferenceValue Read(const SqlitePreferenceStore& s, const Expected& e) {
    if (std::holds_alternative<int32_t>(e.value)) return s.GetInt(e.key);
    if (std::holds_alternative<float>(e.value)) return s.GetFloat(e.key);
    if (std::holds_alternative<int64_t>(e.value)) return s.GetLong(e.key);
    return s.GetString(e.key);
}

// Callers search for the key with the words around it, so that a key which begins another one
// could not match by accident.
bool Mentions(const MemoryLogSink& log, const std::string& part) {
    for (const MemoryLogSink::Entry& e : log.entries)
        if (e.line.find(part) != std::string::npos) return true;
    return false;
}

// The first three count cases, the others values. Each case adds all eight values to the others,
// so 100 untouched files should give 800 kept.
struct Tally {
    int cases = 0;
    int damaged = 0;      // the file was set aside
    int unavailable = 0;  // no store could be opened
    long kept = 0;
    long restored = 0;  // from the verified copy
    long named = 0;     // lost, and the log names the key
    long reported = 0;  // lost, and the log says that which keys were held cannot be told
    long silent = 0;    // lost without a word
    long wrong = 0;     // read as another value
};

using Tamper = std::function<void(const std::filesystem::path& db)>;

// Edits through SQLite itself leave a well-formed database, so it takes the store's own checks to
// notice them. The handle is closed even after a failed open, as SQLite requires.
void Sql(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

// Saves one store, keeps the bytes of its files and rebuilds them in a new folder for each case,
// so no case sees another's damage.
class Bench {
public:
    Bench() {
        auto store = SqlitePreferenceStore::Open(settings(pristine_));
        for (const Expected& e : Values()) {
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // The lambda is compiled once for each type the variant can hold; with a plain
                    // if, SetInt would have to accept a string too.
                    if constexpr (std::is_same_v<V, int32_t>) store->SetInt(e.key, v);
                    if constexpr (std::is_same_v<V, float>) store->SetFloat(e.key, v);
                    if constexpr (std::is_same_v<V, int64_t>) store->SetLong(e.key, v);
                    if constexpr (std::is_same_v<V, std::string>) store->SetString(e.key, v);
                },
                e.value);
        }
        store->Save();
        // Closed before its files are read, because the main file of an open database may lack
        // changes that still sit in its journal or log.
        store.reset();
        db_ = ReadFile(pristine_ / "prefs.db");
        key_ = ReadFile(pristine_ / "prefs.db.key");
        copy_ = ReadFile(pristine_ / "prefs.db.verified");
    }

    [[nodiscard]] std::size_t size() const { return db_.size(); }
    [[nodiscard]] const std::string& bytes() const { return db_; }

    // Plays one case: restore the files, damage the database, open it and sort the values into the
    // tally. The tamper gets the database path; key and copy stay as saved.
    void Run(const Tamper& tamper, bool withCopy, Tally& t) {
        const testing::TempDir work;
        WriteFile(work / "prefs.db", db_);
        WriteFile(work / "prefs.db.key", key_);
        // WriteFile leaves the mode to the umask, so the key is narrowed to its owner again.
        std::filesystem::permissions(work / "prefs.db.key", std::filesystem::perms(0600));
        if (withCopy) WriteFile(work / "prefs.db.verified", copy_);
        tamper(work / "prefs.db");
        // Has to exist before the open, whose messages are searched below.
        MemoryLogSink log;
        ++t.cases;
        auto store = SqlitePreferenceStore::Open(settings(work));
        // Counted before the check for a store, so one case can be both damaged and unavailable.
        if (SetAsideCount(work.path()) > 0) ++t.damaged;
        if (!store) {
            ++t.unavailable;
            t.named += static_cast<long>(Values().size());  // said as a whole
            return;
        }
        for (const Expected& e : Values()) {
            if (store->HasKey(e.key)) {
                // The value is compared first: one that reads wrong counts as wrong even if the
                // log calls it restored.
                if (Read(*store, e) != e.value) ++t.wrong;
                else if (Mentions(log, "Stored value " + std::string(e.key) + " restored")) ++t.restored;
                else ++t.kept;
            } else {
                // A message naming the key outranks the general one; with neither, the loss is
                // silent and fails the run.
                if (Mentions(log, "Stored value " + std::string(e.key) + " was lost")) ++t.named;
                else if (Mentions(log, "which keys it held cannot be told")) ++t.reported;
                else ++t.silent;
            }
        }
    }

private:
    static SqlitePreferenceStore::Settings settings(const testing::TempDir& dir) { return {.databasePath = dir / "prefs.db", .keyPath = {}}; }
    testing::TempDir pristine_;
    std::string db_, key_, copy_;
};

}  // namespace

int RunTampers(int flipStride) {
    Bench bench;
    std::vector<std::pair<std::string, std::vector<Tamper>>> kinds;
    // Untouched files, as a control: one set aside or refused here is a false alarm.
    kinds.push_back({"clean cycle", std::vector<Tamper>(100, [](const std::filesystem::path&) {})});
    std::vector<Tamper> flips;
    // The stride must be at least 1, or the loop never moves on. With 61, a file of 20480 bytes
    // gives 2686 flips, and since 61 is odd they fall on all eight bit positions.
    for (std::size_t bit = 0; bit < bench.size() * 8; bit += static_cast<std::size_t>(flipStride)) {
        flips.push_back([bit](const std::filesystem::path& db) {
            std::string bytes = ReadFile(db);
            // Bit 61 is bit 5 of byte 7, so that byte is XORed with 32.
            bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
            WriteFile(db, bytes);
        });
    }
    kinds.push_back({"bit flip /" + std::to_string(flipStride), flips});
    std::vector<Tamper> header;
    // The strided flips can step over these bytes, so all their bits are tried: 11 bytes times 8
    // gives 88 cases.
    for (std::size_t byte : {16, 17, 18, 19, 21, 44, 45, 46, 47, 56, 59})
        for (int bit = 0; bit < 8; ++bit)
            header.push_back([byte, bit](const std::filesystem::path& db) {
                std::string bytes = ReadFile(db);
                bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
                WriteFile(db, bytes);
            });
    kinds.push_back({"header bit flip", header});
    std::vector<Tamper> cuts;
    // From an empty file up to just short of the full length, which would be no damage. SQLite
    // pages are at least 512 bytes, so with larger pages the cuts fall inside them as well as on
    // their borders.
    for (std::size_t length = 0; length < bench.size(); length += 512)
        cuts.push_back([length](const std::filesystem::path& db) { WriteFile(db, ReadFile(db).substr(0, length)); });
    kinds.push_back({"truncation", cuts});
    const auto sql = [](std::string statement) { return [statement](const std::filesystem::path& db) { Sql(db, statement); }; };
    // The fifth edit gives coins both the value and the mac of likes, a pair that belongs together
    // under another key. If it were accepted, coins would read 123 and count as wrong.
    kinds.push_back({"sql edit", {sql("UPDATE prefs SET value = 999999 WHERE key = 'coins'"), sql("UPDATE prefs SET type = 3 WHERE key = 'coins'"),
                                  sql("UPDATE prefs SET value = '987654' WHERE key = 'coins'"),
                                  sql("UPDATE prefs SET mac = (SELECT mac FROM prefs WHERE key = 'likes') WHERE key = 'coins'"),
                                  sql("UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'likes'), mac = (SELECT mac FROM prefs WHERE key = 'likes') WHERE key = 'coins'"),
                                  sql("UPDATE prefs SET mac = x'00' WHERE key = 'level'"), sql("UPDATE prefs SET value = 'x' || value WHERE key = 'list'"),
                                  sql("UPDATE directory SET keys = x'00'"), sql("UPDATE directory SET mac = x'00'")}});
    // As coinz the row keeps its place in key order, while aaa moves level to the front and zzz
    // moves coins to the end.
    kinds.push_back({"rename", {sql("UPDATE prefs SET key = 'coinz' WHERE key = 'coins'"), sql("UPDATE prefs SET key = 'aaa' WHERE key = 'level'"),
                                sql("UPDATE prefs SET key = 'zzz' WHERE key = 'coins'"),
                                sql("UPDATE prefs SET key = CASE key WHEN 'coins' THEN 'likes' ELSE 'coins' END WHERE key IN ('coins', 'likes')")}});
    // Eight single rows, then the directory's rows, its table and all the values: eleven cases.
    std::vector<Tamper> deletes;
    for (const Expected& e : Values()) deletes.push_back(sql(std::string("DELETE FROM prefs WHERE key = '") + e.key + "'"));
    deletes.push_back(sql("DELETE FROM directory"));
    deletes.push_back(sql("DROP TABLE directory"));
    deletes.push_back(sql("DELETE FROM prefs"));
    kinds.push_back({"delete", deletes});

    std::printf("Tampering with a saved store of %zu values (%zu bytes)\n", Values().size(), bench.size());
    std::printf("%-18s %-5s %6s %7s %6s %8s %6s %8s %6s %6s %8s\n", "tamper", "copy", "cases", "damaged", "kept", "restored",
                "named", "reported", "silent", "wrong", "no-store");
    long silent = 0, wrong = 0, falseAlarms = 0;
    for (const auto& [name, tampers] : kinds) {
        for (const bool withCopy : {false, true}) {
            Tally t;
            for (const Tamper& tamper : tampers) bench.Run(tamper, withCopy, t);
            std::printf("%-18s %-5s %6d %7d %6ld %8ld %6ld %8ld %6ld %6ld %8d\n", name.c_str(), withCopy ? "yes" : "no", t.cases,
                        t.damaged, t.kept, t.restored, t.named, t.reported, t.silent, t.wrong, t.unavailable);
            silent += t.silent;
            wrong += t.wrong;
            if (name == "clean cycle") falseAlarms += t.damaged + t.unavailable;
        }
    }
    std::printf("(per value: kept, restored from the verified copy, lost and named, lost with the file's key list,\n"
                " lost silently, read wrong; damaged: cases whose file was set aside)\n");
    std::printf("silent %ld, wrong %ld, false alarms on clean files %ld\n", silent, wrong, falseAlarms);
    // Values lost but named or reported do not fail the run.
    return silent == 0 && wrong == 0 && falseAlarms == 0 ? 0 : 1;
}

}  // namespace chiselry::harness
