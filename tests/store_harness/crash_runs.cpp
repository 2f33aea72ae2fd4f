// A child process sets values as fast as it can and reports every set that returned as written; it is
// SIGKILLed at a random moment (during its open too). The store must then open, hold every
// acknowledged value, and hold for each key either its last acknowledged value or the one in flight.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "platform/store/sqlite_preference_store.h"
#include "platform/store/temp_dir.h"
#include "store_harness/harness.h"

namespace chiselry::harness {
namespace {

// Run numbers are multiplied by 1'000'000, a multiple of 8, so the count i alone picks the key:
// value 1'000'009 goes to key1.
constexpr int kKeys = 8;

// Goes through the pipe as raw bytes. At eight bytes it is far below the pipe's atomic limit, so a
// kill leaves a whole record or none.
struct Record {
    int32_t value;
    int32_t acknowledged;  // 0: about to be set, 1: the set returned true
};

std::string KeyOf(int32_t value) { return "key" + std::to_string(value % kKeys); }

[[noreturn]] void Child(const SqlitePreferenceStore::Settings& settings, int run, int fd) {
    auto store = SqlitePreferenceStore::Open(settings);
    if (!store) ::_exit(3);
    for (int32_t i = 0;; ++i) {
        // Values rise within a run and, below a million sets per child, from run to run, so a
        // smaller value is an older one.
        const int32_t value = run * 1'000'000 + i;
        Record r{value, 0};
        // Sent before the set: a kill between the two leaves a value the parent already knows may
        // be stored.
        if (::write(fd, &r, sizeof r) != sizeof r) ::_exit(4);
        if (store->SetInt(KeyOf(value), value)) {
            r.acknowledged = 1;
            if (::write(fd, &r, sizeof r) != sizeof r) ::_exit(4);
        }
        // 97 shares no factor with 8, so successive saves follow sets of different keys.
        if (i % 97 == 96) store->Save();
    }
}

}  // namespace

int RunCrashes(int runs, uint64_t seed) {
    const testing::TempDir dir;
    const SqlitePreferenceStore::Settings settings{.databasePath = dir / "prefs.db", .keyPath = {}};
    std::mt19937_64 random(seed);
    // What the store held at the last check, the baseline for keys the next child never gets
    // acknowledged.
    std::array<std::optional<int32_t>, kKeys> known{};
    int unreadable = 0, lost = 0, neither = 0, killedInOpen = 0;
    long acknowledged = 0;
    for (int run = 1; run <= runs; ++run) {
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            Child(settings, run, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 60'000)(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        std::array<std::optional<int32_t>, kKeys> lastAcknowledged{}, lastAttempted{};
        Record r{};
        bool any = false;
        // The parent closed its write end and the child is dead, so the read ends once the pipe is
        // drained.
        while (::read(fds[0], &r, sizeof r) == sizeof r) {
            any = true;
            auto& slot = r.acknowledged ? lastAcknowledged : lastAttempted;
            slot[static_cast<std::size_t>(r.value % kKeys)] = r.value;
            acknowledged += r.acknowledged;
        }
        ::close(fds[0]);
        if (!any) ++killedInOpen;

        auto store = SqlitePreferenceStore::Open(settings);
        if (!store || SetAsideCount(dir.path()) > 0) {
            ++unreadable;
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directory(dir.path());
            known = {};
            continue;
        }
        for (int j = 0; j < kKeys; ++j) {
            const std::string key = "key" + std::to_string(j);
            const std::optional<int32_t> held = store->HasKey(key) ? std::optional(store->GetInt(key)) : std::nullopt;
            const auto old = lastAcknowledged[static_cast<std::size_t>(j)] ? lastAcknowledged[static_cast<std::size_t>(j)] : known[static_cast<std::size_t>(j)];
            const auto fresh = lastAttempted[static_cast<std::size_t>(j)];
            // Two empty values match, so a key never set may be missing. An empty fresh must not
            // match, or a lost key would pass.
            if (held == old || (fresh && held == fresh)) {
                known[static_cast<std::size_t>(j)] = held;
                continue;
            }
            // With old 2'000'017, a held 2'000'009 or a missing key is lost; a larger value nobody
            // attempted is neither.
            const bool behind = old && (!held || *held < *old);
            ++(behind ? lost : neither);
            // Taking over even a bad value keeps one loss from being counted again in later runs.
            known[static_cast<std::size_t>(j)] = held;
        }
    }
    std::printf("Crashes: %d SIGKILLs of a child doing sets (%d during its open), %ld sets acknowledged\n", runs,
                killedInOpen, acknowledged);
    std::printf("unreadable or set aside %d, acknowledged values lost %d, values neither old nor new %d\n", unreadable,
                lost, neither);
    return unreadable == 0 && lost == 0 && neither == 0 ? 0 : 1;
}

}  // namespace chiselry::harness
