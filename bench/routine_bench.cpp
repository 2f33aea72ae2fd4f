// The routine scheduler: resuming many waiting routines, checking waits that are not due yet, and starting
// and finishing routines (their frames come from a pool, so that costs no heap allocation once warm). Each
// also reports heap allocations per iteration once warm (the aim is none).

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr int kHosts = 100;

struct Host final : Component {};

Routine EveryFrame() {
    for (;;) co_await NextFrame();
}

Routine LongWait() {
    for (;;) co_await WaitSeconds(1000);
}

Routine Immediate(int* counter) {
    ++*counter;
    co_return;
}

Routine Nested(int* counter) {
    co_await Immediate(counter);
    co_await Immediate(counter);
}

Routine OneFrame(int* counter) {
    co_await NextFrame();
    ++*counter;
}

struct Fixture {
    Scene scene;
    Host* hosts[kHosts];
    uint64_t frame = 0;
    int counter = 0;
    Fixture() {
        for (Host*& h : hosts) h = &scene.CreateNode("host").Add<Host>();
    }
    // The routine phase of a frame only, so the figure is the scheduler's own.
    void Tick() {
        ++frame;
        scene.routines().SetClock(static_cast<double>(frame) / 60.0, frame);
        scene.routines().ResumeDue();
    }
};

// `items` routines handled per call of `step`.
template <class F>
void Measure(benchmark::State& state, int items, F&& step) {
    for (int i = 0; i < 100; ++i) step();
    for (auto _ : state) step();
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["allocs/iter"] = bench::AllocationsPerCall(1000, step);
}

void BM_ResumeWaitingRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Fixture f;
    for (int i = 0; i < n; ++i) (void)f.hosts[i % kHosts]->StartRoutine(EveryFrame());
    Measure(state, n, [&] { f.Tick(); });
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(1000)->Arg(10000);

void BM_CheckWaitsNotDue(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Fixture f;
    for (int i = 0; i < n; ++i) (void)f.hosts[i % kHosts]->StartRoutine(LongWait());
    Measure(state, n, [&] { f.Tick(); });
}
BENCHMARK(BM_CheckWaitsNotDue)->Arg(1000)->Arg(10000);

void BM_StartFinishImmediate(benchmark::State& state) {
    Fixture f;
    Measure(state, 1, [&] { (void)f.hosts[0]->StartRoutine(Immediate(&f.counter)); });
}
BENCHMARK(BM_StartFinishImmediate);

// A routine that runs two nested ones, all three finishing within the first step.
void BM_StartFinishNested(benchmark::State& state) {
    Fixture f;
    Measure(state, 1, [&] { (void)f.hosts[0]->StartRoutine(Nested(&f.counter)); });
}
BENCHMARK(BM_StartFinishNested);

// 1,000 routines started, resumed a frame later and finished.
void BM_StartWaitFinish(benchmark::State& state) {
    constexpr int kBatch = 1000;
    Fixture f;
    Measure(state, kBatch, [&] {
        for (int i = 0; i < kBatch; ++i) (void)f.hosts[i % kHosts]->StartRoutine(OneFrame(&f.counter));
        f.Tick();
    });
}
BENCHMARK(BM_StartWaitFinish);

}  // namespace
}  // namespace chiselry
