// One frame of a scene with 1,000 active components, each moving its node in Update; and the same scene in
// steady play with routines and taps on buttons. Each also reports the heap allocations per frame once warm
// (the aim is none).

#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "platform/button.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;
constexpr int kComponents = 1000;

struct Mover final : Component {
    float phase = 0;
    void Update() override {
        phase += scene().deltaTime();
        node().SetLocalPosition({phase, 0, 0});
    }
};

// 20 groups of 50 nodes, each node with one mover: a flat but not trivial hierarchy.
void Populate(Scene& scene) {
    for (int g = 0; g < kComponents / 50; ++g) {
        Node& group = scene.CreateNode("group" + std::to_string(g));
        for (int i = 0; i < 50; ++i) group.AddChild("n" + std::to_string(i)).Add<Mover>();
    }
}

template <class F>
void Measure(benchmark::State& state, F&& frame) {
    for (int i = 0; i < 60; ++i) frame();  // starts, the first order build, every list at its size
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kComponents);
    state.counters["allocs/frame"] = bench::AllocationsPerCall(600, frame);
}

void BM_RunFrame(benchmark::State& state) {
    Scene scene;
    Populate(scene);
    Measure(state, [&] { scene.RunFrame(kDt); });
}
BENCHMARK(BM_RunFrame);

Routine Blink(Node* node) {
    for (;;) {
        co_await WaitSeconds(0.25f);
        node->SetLocalScale({1.1f, 1.1f, 1});
        co_await NextFrame();
        node->SetLocalScale({1, 1, 1});
    }
}

// The moving scene plus 200 waiting routines, an interface of 20 buttons and a tap every 10 frames.
void BM_RunFrameSteadyPlay(benchmark::State& state) {
    Scene scene;
    Populate(scene);
    for (const auto& group : scene.roots())
        for (int i = 0; i < 10; ++i) {
            Node& n = group->child(i);
            (void)n.Get<Mover>()->StartRoutine(Blink(&n));
        }
    Node& ui = scene.CreateNode("ui");
    ui.Add<UIRoot>();
    int clicks = 0;
    for (int i = 0; i < 20; ++i) {
        Node& b = ui.AddChild("button" + std::to_string(i));
        b.Add<RectTransform>().anchoredPosition = {0, 80.0f * static_cast<float>(i - 10)};
        b.Add<Button>().AddListener([&clicks] { ++clicks; });
    }
    const Vec2 tap = ui.Get<UIRoot>()->UIToScreen({0, 0});
    uint64_t frame = 0;
    Measure(state, [&] {
        if (frame % 10 == 0) scene.input().SetPointer(true, tap);
        if (frame % 10 == 1) scene.input().SetPointer(false, tap);
        ++frame;
        scene.RunFrame(kDt);
    });
    if (clicks == 0) state.SkipWithError("no tap reached a button");
}
BENCHMARK(BM_RunFrameSteadyPlay);

}  // namespace
}  // namespace chiselry
