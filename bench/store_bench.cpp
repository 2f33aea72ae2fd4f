// What one write of a player value costs end to end (StoredInt -> SQLite UPSERT with its MAC, durable
// on return), the raw store calls beneath it, and an obscured read.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store/obscured.h"
#include "platform/store/sqlite_preference_store.h"
#include "progress/stored_number.h"

namespace chiselry {
namespace {

// A store on a fresh temporary file, removed afterwards.
class TempStore {
public:
    TempStore() {
        Log::SetStderrEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "chiselry-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string and
        // each run gets its own directory.
        dir_ = ::mkdtemp(pattern.data());
        store = SqlitePreferenceStore::Open({.databasePath = dir_ / "prefs.db", .keyPath = {}});
    }
    ~TempStore() {
        // Closes the database before its directory goes; left to member destruction, the store
        // would still be open during remove_all.
        store.reset();
        std::error_code ec;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    std::unique_ptr<SqlitePreferenceStore> store;

private:
    std::filesystem::path dir_;
};

void BM_StoredIntSetValue(benchmark::State& state) {
    // Declared before the scene, which is given a raw pointer to this store, so the scene is
    // destroyed first.
    TempStore temp;
    Scene scene;
    scene.SetPreferences(temp.store.get());
    auto& coins = scene.CreateNode("player").Add<StoredInt>("coins");
    int32_t i = 0;
    for (auto _ : state) {
        // Counting up gives every pass a value different from the stored one: 1, then 2, then 3.
        const bool stored = coins.SetValue(++i);
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(BM_StoredIntSetValue);

void BM_SqliteSetInt(benchmark::State& state) {
    TempStore temp;
    int32_t i = 0;
    for (auto _ : state) temp.store->SetInt("coins", ++i);
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteGetInt(benchmark::State& state) {
    TempStore temp;
    // Written before timing starts, so each read finds an existing key.
    temp.store->SetInt("coins", 150);
    for (auto _ : state) benchmark::DoNotOptimize(temp.store->GetInt("coins"));
}
BENCHMARK(BM_SqliteGetInt);

void BM_ObscuredIntRead(benchmark::State& state) {
    ObscuredInt value = 150;
    for (auto _ : state) {
        // Makes the compiler assume value may have changed, so the read below can't be hoisted out
        // of the loop.
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(value.get());
    }
}
BENCHMARK(BM_ObscuredIntRead);

void BM_ObscuredIntWrite(benchmark::State& state) {
    ObscuredInt value;
    int32_t i = 0;
    for (auto _ : state) {
        value = ++i;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ObscuredIntWrite);

}  // namespace
}  // namespace chiselry
