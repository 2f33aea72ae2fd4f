// The store through an SQLite VFS that fails chosen calls. After every fault clears, the next Save()
// must succeed and a fresh open must hold exactly the last values set; a fault is never taken for
// damage (nothing is set aside) and never makes a value read wrong.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/store/sqlite_preference_store.h"
#include "platform/store/temp_dir.h"
#include "store_harness/fault_vfs.h"
#include "store_harness/harness.h"

namespace chiselry::harness {
namespace {

struct Tally {
    int runs = 0;
    int failedCalls = 0;
    int opensRefused = 0;
    int setsRefused = 0;
    int savesRefused = 0;
    int setAside = 0;
    int lost = 0;
    int wrong = 0;
};

void Scenario(const FaultPlan& plan, Tally& t) {
    const testing::TempDir dir;
    const SqlitePreferenceStore::Settings settings{.databasePath = dir / "prefs.db", .keyPath = {}};
    {
        auto store = SqlitePreferenceStore::Open(settings);
        store->SetInt("coins", 100);
        store->SetInt("level", 1);
        store->Save();
    }
    ++t.runs;
    int32_t coins = 100, level = 1;
    std::string list;
    SetFaultPlan(plan);
    if (auto store = SqlitePreferenceStore::Open(settings)) {
        if (store->GetInt("coins") != 100 || store->GetInt("level") != 1) ++t.wrong;
        for (int i = 1; i <= 12; ++i) {
            coins += 10;
            if (!store->SetInt("coins", coins)) ++t.setsRefused;
            if (i % 4 == 0 && !store->SetInt("level", ++level)) ++t.setsRefused;
            if (i % 6 == 0 && !store->SetString("list", list += "|" + std::to_string(i))) ++t.setsRefused;
        }
        if (!store->Save()) ++t.savesRefused;
        t.failedCalls += FailedCalls();
        SetFaultPlan(std::nullopt);  // the fault clears: the next save writes whatever waits
        if (!store->Save()) ++t.lost;
    } else {
        ++t.opensRefused;  // the file is left as it was
        t.failedCalls += FailedCalls();
        coins = 100;
        level = 1;
    }
    SetFaultPlan(std::nullopt);
    const int aside = SetAsideCount(dir.path());
    if (aside > 0 && std::getenv("STORE_HARNESS_VERBOSE"))
        std::fprintf(stderr, "set aside under %s k=%d%s\n", FaultOpName(plan.op), plan.k, plan.fromThenOn ? " from then on" : "");
    t.setAside += aside;
    auto store = SqlitePreferenceStore::Open(settings);
    if (!store) {
        ++t.lost;
        return;
    }
    const int32_t storedCoins = store->GetInt("coins", -1);
    if (storedCoins != coins || store->GetInt("level", -1) != level || store->GetString("list") != list) {
        // A value from before is lost; one that was never set is wrong.
        const bool known = storedCoins >= 100 && storedCoins <= coins && (storedCoins - 100) % 10 == 0;
        ++(known ? t.lost : t.wrong);
    }
}

}  // namespace

int RunIoFaults(int maxK) {
    InstallFaultVfs();
    std::map<std::string, Tally> rows;
    for (int op = 0; op < kFaultOps; ++op) {
        for (const bool fromThenOn : {false, true}) {
            Tally& t = rows[std::string(FaultOpName(static_cast<FaultOp>(op))) + (fromThenOn ? " from k on" : " once")];
            for (int k = 1; k <= maxK; ++k) Scenario({.op = static_cast<FaultOp>(op), .k = k, .fromThenOn = fromThenOn, .diskBytes = {}}, t);
        }
    }
    Tally& full = rows["disk full"];
    for (int64_t bytes : {0, 512, 4096, 8192, 12288, 16384, 24576, 32768, 49152, 65536, 131072})
        Scenario({.op = FaultOp::Write, .k = 1, .fromThenOn = false, .diskBytes = bytes}, full);

    std::printf("I/O faults through a failing VFS (k = 1..%d)\n", maxK);
    std::printf("%-20s %6s %8s %8s %8s %8s %8s %6s %6s\n", "fault", "runs", "failed", "opens-", "sets-", "saves-",
                "aside", "lost", "wrong");
    Tally total;
    for (const auto& [name, t] : rows) {
        std::printf("%-20s %6d %8d %8d %8d %8d %8d %6d %6d\n", name.c_str(), t.runs, t.failedCalls, t.opensRefused,
                    t.setsRefused, t.savesRefused, t.setAside, t.lost, t.wrong);
        total.runs += t.runs;
        total.setAside += t.setAside;
        total.lost += t.lost;
        total.wrong += t.wrong;
    }
    std::printf("(opens-, sets-, saves-: refused and reported; aside: sound files set aside as damaged)\n");
    std::printf("runs %d, set aside %d, lost %d, wrong %d\n", total.runs, total.setAside, total.lost, total.wrong);
    return total.setAside == 0 && total.lost == 0 && total.wrong == 0 ? 0 : 1;
}

}  // namespace chiselry::harness
