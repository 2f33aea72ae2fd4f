// The SQLite store against the world outside it: other processes, a kill, hand edits, damaged files,
// a lost key and folders that are missing or cannot exist.

#include "platform/store/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/log.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/temp_dir.h"

namespace chiselry {
namespace {

using testing::TempDir;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int CountLinesWith(const MemoryLogSink& log, std::string_view part) {
    return static_cast<int>(std::count_if(log.entries.begin(), log.entries.end(),
                                          [&](const MemoryLogSink::Entry& e) { return e.line.find(part) != std::string::npos; }));
}

// Runs `body` in a child process that ends with its result as exit code and never returns into the
// test framework. Returns the raw wait status.
int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// As RunInChild, as a user that owns nothing here ('nobody' when the tests run as root), so that the
// file permissions apply.
int RunAsStranger(const std::function<int()>& body) {
    return RunInChild([&] {
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
        return body();
    });
}

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Runs SQL on the file with a connection of its own, as another program editing it would.
void EditBehindTheStore(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(handle);
}

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    [[nodiscard]] SqlitePreferenceStore::Settings settings() const { return {.databasePath = dbPath(), .keyPath = {}}; }
    [[nodiscard]] std::filesystem::path dbPath() const { return dir / "prefs.db"; }
    [[nodiscard]] std::filesystem::path keyPath() const { return dir / "prefs.db.key"; }
    [[nodiscard]] std::unique_ptr<SqlitePreferenceStore> open() const { return SqlitePreferenceStore::Open(settings()); }

    [[nodiscard]] std::vector<std::filesystem::path> setAsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }

    TempDir dir;
    MemoryLogSink log;
};

TEST_F(SqlitePreferenceStoreTest, ValuesOutliveTheProcessThatWroteThem) {
    const int status = RunInChild([&] {
        auto store = open();
        if (!store) return 1;
        store->SetInt("coins", -30);
        store->SetFloat("speed", 2.5f);
        store->SetLong("seconds", 9'000'000'000);
        store->SetString("list", "3|-1|12");
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("coins"), -30);
    EXPECT_EQ(store->GetFloat("speed"), 2.5f);
    EXPECT_EQ(store->GetLong("seconds"), 9'000'000'000);
    EXPECT_EQ(store->GetString("list"), "3|-1|12");
    EXPECT_TRUE(log.entries.empty()) << log.entries.front().line;
}

// Write-through means a set is on disk when it returns: no Save(), no orderly shutdown.
TEST_F(SqlitePreferenceStoreTest, ASetSurvivesTheProcessBeingKilledRightAfter) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("likes", 30);
    }
    const int status = RunInChild([&] {
        auto store = open();
        if (!store) return 1;
        store->SetInt("likes", 150);
        store->SetInt("level", 4);
        ::raise(SIGKILL);
        return 2;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("likes"), 150);
    EXPECT_EQ(store->GetInt("level"), 4);
}

// A full disk (here a file size limit) refuses a set: it says so, the value still reads back, and the
// next set once there is room writes it too, so the file never falls behind what the game showed.
TEST_F(SqlitePreferenceStoreTest, AFailedSetStaysPendingUntilTheNextWrite) {
    const int status = RunInChild([&] {
        auto store = open();
        if (!store || !store->SetInt("coins", 100)) return 1;
        ::signal(SIGXFSZ, SIG_IGN);
        std::uintmax_t largest = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            largest = std::max(largest, entry.file_size());
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{static_cast<rlim_t>(largest), limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &full);
        bool refused = false;
        for (int coins = 110; coins <= 300 && !refused; coins += 10) refused = !store->SetInt("coins", coins);
        if (!refused || store->pendingCount() != 1) return 2;
        const int32_t shown = store->GetInt("coins");
        if (store->Save()) return 3;
        ::setrlimit(RLIMIT_FSIZE, &limit);  // room again
        if (!store->SetInt("likes", 7) || store->pendingCount() != 0) return 4;
        return shown / 10;  // an exit code holds 8 bits
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const int shown = WEXITSTATUS(status) * 10;
    ASSERT_GE(shown, 110) << "child failed at step " << shown / 10;
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("coins"), shown);
    EXPECT_EQ(store->GetInt("likes"), 7);
    EXPECT_TRUE(setAsideFiles().empty());
}

// After Save() the main file holds everything on its own, as a backup that copies only it would see.
TEST_F(SqlitePreferenceStoreTest, SaveFoldsEveryWriteIntoTheMainFile) {
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 77);
    store->Save();

    TempDir copy;
    std::filesystem::copy_file(dbPath(), copy / "prefs.db");
    std::filesystem::copy_file(keyPath(), copy / "prefs.db.key");
    auto copied = SqlitePreferenceStore::Open({.databasePath = copy / "prefs.db", .keyPath = {}});
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetInt("coins"), 77);
}

struct RowEdit {
    const char* name;
    const char* sql;
};

class EditedRowTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<RowEdit> {};

// Every hand edit makes the row read as absent, logged once by key, never with its value; the other
// rows are untouched.
TEST_P(EditedRowTest, ReadsAsAbsentAndIsLoggedOnce) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 987654);
        store->SetInt("diamonds", 5);
        store->SetInt("likes", 123);
    }
    EditBehindTheStore(dbPath(), GetParam().sql);

    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_EQ(store->GetInt("likes"), 123);
    EXPECT_EQ(CountLinesWith(log, "coins"), 1);
    EXPECT_EQ(CountLinesWith(log, "987654"), 0);

    store->SetInt("coins", 40);  // a fresh write is trusted again
    EXPECT_EQ(store->GetInt("coins"), 40);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedRowTest,
    ::testing::Values(RowEdit{"NewValue", "UPDATE prefs SET value = 999999 WHERE key = 'coins'"},
                      RowEdit{"SignatureOfAnotherRow",
                              "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'diamonds'), "
                              "mac = (SELECT mac FROM prefs WHERE key = 'diamonds') WHERE key = 'coins'"},
                      RowEdit{"OtherType", "UPDATE prefs SET type = 3 WHERE key = 'coins'"},
                      RowEdit{"UnknownType", "UPDATE prefs SET type = 42 WHERE key = 'coins'"},
                      RowEdit{"ValueAsText", "UPDATE prefs SET value = '987654' WHERE key = 'coins'"},
                      RowEdit{"OutOfRange", "UPDATE prefs SET value = 4294967296 WHERE key = 'coins'"},
                      RowEdit{"ShortSignature", "UPDATE prefs SET mac = x'00' WHERE key = 'coins'"},
                      RowEdit{"SignatureAsText", "UPDATE prefs SET mac = 'x' WHERE key = 'coins'"}),
    [](const auto& test) { return std::string(test.param.name); });

struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;
    bool recoverable;  // every row is still readable
};

class DamagedFileTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<Damage> {};

// The damaged file is kept byte for byte beside a fresh one, which holds every row of it that still
// verifies; a value is either its own or absent, never another.
TEST_P(DamagedFileTest, IsSetAsideAndWhatVerifiesIsKept) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 50);
        for (int i = 0; i < 200; ++i) store->SetString("filler" + std::to_string(i), std::string(300, 'x'));
        store->Save();
    }
    std::filesystem::remove(SqlitePreferenceStore::VerifiedCopyPath(dbPath()));  // only what the file holds
    GetParam().apply(dbPath());
    const std::string damaged = ReadFile(dbPath());

    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("coins", 3), store->HasKey("coins") ? 50 : 3);
    EXPECT_EQ(store->HasKey("coins"), GetParam().recoverable);
    const auto aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == damaged);
    EXPECT_EQ(CountLinesWith(log, "set aside as " + aside[0].string()), 1);

    store->SetInt("coins", 9);
    store.reset();
    log.Clear();
    auto reopened = open();
    EXPECT_EQ(reopened->GetInt("coins"), 9);
    EXPECT_EQ(setAsideFiles().size(), 1u);  // the fresh file is sound
}

void FlipBit(const std::filesystem::path& db, std::size_t byte, int bit) {
    std::string bytes = ReadFile(db);
    ASSERT_GT(bytes.size(), byte);
    bytes[byte] = static_cast<char>(bytes[byte] ^ (1 << bit));
    WriteFile(db, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFileTest,
    ::testing::Values(
        Damage{"Garbage", [](const std::filesystem::path& db) { WriteFile(db, std::string(5000, '\x5a') + "not a database"); }, false},
        Damage{"BrokenPages",
               [](const std::filesystem::path& db) {
                   std::string bytes = ReadFile(db);
                   ASSERT_GT(bytes.size(), 3 * 4096u);
                   std::fill(bytes.begin() + 4096, bytes.end(), '\xff');  // every page but the header's
                   WriteFile(db, bytes);
               }, false},
        Damage{"ForeignTable",
               [](const std::filesystem::path& db) {
                   std::filesystem::remove(db);
                   EditBehindTheStore(db, "CREATE TABLE prefs(name TEXT, score REAL)");
               }, false},
        // SQLite reads these as "read-only" or "unsupported format"; the rows are all still there.
        Damage{"WriteVersionFlipped", [](const std::filesystem::path& db) { FlipBit(db, 18, 3); }, true},
        Damage{"ReadVersionFlipped", [](const std::filesystem::path& db) { FlipBit(db, 19, 0); }, true},
        Damage{"SchemaFormatFlipped", [](const std::filesystem::path& db) { FlipBit(db, 47, 1); }, true},
        Damage{"SchemaFormatHighBit", [](const std::filesystem::path& db) { FlipBit(db, 47, 7); }, true},
        Damage{"RowDeleted", [](const std::filesystem::path& db) { EditBehindTheStore(db, "DELETE FROM prefs WHERE key = 'filler3'"); }, true},
        Damage{"DirectoryDropped", [](const std::filesystem::path& db) { EditBehindTheStore(db, "DROP TABLE directory"); }, true}),
    [](const auto& test) { return std::string(test.param.name); });

// A key whose name is changed (by hand or a flipped bit) is named as lost, and so is a row deleted.
TEST_F(SqlitePreferenceStoreTest, RenamedAndDeletedKeysAreNamed) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 50);
        store->SetInt("level", 5);
        store->SetInt("likes", 7);
    }
    EditBehindTheStore(dbPath(), "UPDATE prefs SET key = 'coinz' WHERE key = 'coins'; DELETE FROM prefs WHERE key = 'likes'");
    std::filesystem::remove(SqlitePreferenceStore::VerifiedCopyPath(dbPath()));
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_FALSE(store->HasKey("coinz"));
    EXPECT_EQ(CountLinesWith(log, "Stored value coins was lost"), 1);
    EXPECT_EQ(CountLinesWith(log, "Stored value likes was lost"), 1);
}

// The verified copy made at the last save fills in what the damaged file lost.
TEST_F(SqlitePreferenceStoreTest, LostRowsComeBackFromTheVerifiedCopy) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 50);
        store->SetInt("level", 5);
        ASSERT_TRUE(store->Save());
        store->SetInt("level", 6);  // after the copy: lost with the row below
    }
    EditBehindTheStore(dbPath(), "UPDATE prefs SET value = 51 WHERE key = 'coins'; DELETE FROM prefs WHERE key = 'level'");
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("coins"), 50);
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_EQ(CountLinesWith(log, "Stored value coins restored from the verified copy"), 1);
    EXPECT_EQ(CountLinesWith(log, "Stored value level restored from the verified copy"), 1);
}

// A file written before the directory existed loads as it is, and gets its directory.
TEST_F(SqlitePreferenceStoreTest, AStoreWithoutADirectoryLoads) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 50);
        store->SetString("list", "1|2");
    }
    EditBehindTheStore(dbPath(), "DROP TABLE directory; PRAGMA user_version = 0");
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("coins"), 50);
        EXPECT_EQ(store->GetString("list"), "1|2");
        EXPECT_TRUE(setAsideFiles().empty());
    }
    EditBehindTheStore(dbPath(), "DELETE FROM prefs WHERE key = 'list'");
    auto store = open();
    EXPECT_EQ(CountLinesWith(log, "Stored value list"), 1);
}

TEST_F(SqlitePreferenceStoreTest, TheKeyFileIsTheOwnersAlone) {
    ASSERT_NE(open(), nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(keyPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(SqlitePreferenceStoreTest, AKeyFileAtAnotherPathIsUsed) {
    const std::filesystem::path key = dir / "secrets" / "prefs.key";
    {
        auto store = SqlitePreferenceStore::Open({.databasePath = dbPath(), .keyPath = key});
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 12);
    }
    EXPECT_TRUE(std::filesystem::exists(key));
    EXPECT_FALSE(std::filesystem::exists(keyPath()));
    EXPECT_EQ(SqlitePreferenceStore::Open({.databasePath = dbPath(), .keyPath = key})->GetInt("coins"), 12);
    // The default key beside the database is a different key: the rows do not verify with it.
    EXPECT_EQ(open()->GetInt("coins", -1), -1);
}

// Without its key the old rows cannot be trusted: they read as absent, the game goes on from the
// defaults, and what it writes from then on is kept.
TEST_F(SqlitePreferenceStoreTest, ALostKeyMakesOldRowsAbsent) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 70);
    }
    std::filesystem::remove(keyPath());

    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(CountLinesWith(log, "New preference key"), 1);
    EXPECT_EQ(store->GetInt("coins"), 0);
    store->SetInt("coins", 5);
    store.reset();
    EXPECT_EQ(open()->GetInt("coins"), 5);
}

struct BadKeyFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

class UnusableKeyFileTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<BadKeyFile> {};

TEST_P(UnusableKeyFileTest, IsSetAsideAndReplaced) {
    GetParam().make(keyPath());
    auto store = open();
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 8);
    EXPECT_EQ(setAsideFiles().size(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(keyPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    store.reset();
    EXPECT_EQ(open()->GetInt("coins"), 8);
}

INSTANTIATE_TEST_SUITE_P(
    KeyFiles, UnusableKeyFileTest,
    ::testing::Values(BadKeyFile{"TooShort", [](const std::filesystem::path& p) { WriteFile(p, "short"); }},
                      BadKeyFile{"TooLong", [](const std::filesystem::path& p) { WriteFile(p, std::string(64, 'k')); }},
                      BadKeyFile{"Directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
                      BadKeyFile{"Fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SqlitePreferenceStoreTest, MissingFoldersAreCreated) {
    const std::filesystem::path deep = dir / "a" / "b" / "prefs.db";
    {
        auto store = SqlitePreferenceStore::Open({.databasePath = deep, .keyPath = {}});
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 2);
    }
    EXPECT_EQ(SqlitePreferenceStore::Open({.databasePath = deep, .keyPath = {}})->GetInt("level"), 2);
}

// A folder that cannot exist (its parent is a file): the game still runs, on memory, and says so.
TEST_F(SqlitePreferenceStoreTest, NoUsableFolderFallsBackToMemory) {
    WriteFile(dir / "file", "x");
    const SqlitePreferenceStore::Settings impossible{.databasePath = dir / "file" / "prefs.db", .keyPath = {}};
    EXPECT_EQ(SqlitePreferenceStore::Open(impossible), nullptr);

    log.Clear();
    auto store = OpenPreferenceStore(impossible);
    ASSERT_NE(store, nullptr);
    EXPECT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(CountLinesWith(log, "progress will not be kept"), 1);
    EXPECT_EQ(CountLinesWith(log, "is not a folder"), 1);
    EXPECT_EQ(CountLinesWith(log, "key file"), 0);
    EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// The player's progress shows from a folder that cannot be written; that nothing of the run is kept
// is said once, and the file is left exactly as it was.
TEST_F(SqlitePreferenceStoreTest, AReadOnlyFolderShowsTheProgress) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 5);
        store->SetInt("coins", 300);
    }
    const std::string before = ReadFile(dbPath());
    std::filesystem::permissions(keyPath(), std::filesystem::perms(0644));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    const int status = RunAsStranger([&] {
        auto store = open();
        if (!store || !store->readOnly()) return 1;
        if (store->GetInt("level") != 5 || store->GetInt("coins") != 300) return 2;
        if (store->SetInt("coins", 400) || store->GetInt("coins") != 400 || store->Save()) return 3;
        if (CountLinesWith(log, "progress of this run will not be kept") != 1) return 4;
        // The key could not be restricted again: said, not hidden.
        if (::getuid() != 0 && CountLinesWith(log, "Could not restrict preference key file") != 1) return 5;
        return 0;
    });
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0700));
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
    EXPECT_TRUE(ReadFile(dbPath()) == before);
    EXPECT_TRUE(setAsideFiles().empty());
    EXPECT_EQ(open()->GetInt("coins"), 300);
}

// A key file that is there but cannot be read may still be the one that signed every row: it is kept,
// and nothing is saved in this run.
TEST_F(SqlitePreferenceStoreTest, AnUnreadableKeyFileIsKept) {
    {
        auto store = open();
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 300);
    }
    const std::string key = ReadFile(keyPath());
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    const int status = RunAsStranger([&] {
        if (open() != nullptr) return 1;
        return CountLinesWith(log, "cannot be read") >= 1 ? 0 : 2;
    });
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0700));
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
    EXPECT_TRUE(ReadFile(keyPath()) == key);
    EXPECT_TRUE(setAsideFiles().empty());
    EXPECT_EQ(open()->GetInt("coins"), 300);
}

TEST_F(SqlitePreferenceStoreTest, AKeyPathThatCannotBeOpenedIsNotReplaced) {
    std::filesystem::create_symlink(keyPath(), keyPath());  // a loop: open fails, and not with "missing"
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(keyPath()));
    EXPECT_TRUE(setAsideFiles().empty());
}

}  // namespace
}  // namespace chiselry
