// One frame of 10,000 running tweens, each moving the local position of its own node with out-quadratic
// easing, stepped by our manager and, for comparison, by tweeny (header-only, used here only). Both sides
// write every node each frame; BM_NodeWritesOnly is that write alone, so (side - writes) is the cost of
// the tweening itself. Tweens loop so that every frame interpolates (tweeny's points last at most 65 s).
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <memory>
#include <vector>

#include "platform/scene.h"
#include "platform/tween.h"

namespace chiselry {
namespace {

constexpr int kTweens = 10'000;
constexpr float kDt = 1 / 60.0f;
constexpr float kSeconds = 60;

struct Nodes {
    Scene scene;
    std::vector<Node*> nodes;
    Nodes() {
        nodes.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            Node& n = scene.CreateNode("n");
            n.SetLocalPosition({static_cast<float>(i), 0, 0});
            nodes.push_back(&n);
        }
    }
    static Vec3 Target(int i) { return {static_cast<float>(i), 10, -5}; }
};

void BM_OurTweens(benchmark::State& state) {
    Nodes world;
    Tweens& tweens = world.scene.tweens();
    for (int i = 0; i < kTweens; ++i) tweens.MoveLocal(*world.nodes[i], Nodes::Target(i), kSeconds).SetLoops(-1);
    tweens.Update(kDt, TweenPhase::Normal);  // all started
    for (auto _ : state) tweens.Update(kDt, TweenPhase::Normal);
    benchmark::DoNotOptimize(world.nodes.back()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_OurTweens);

void BM_Tweeny(benchmark::State& state) {
    Nodes world;
    using Move = tweeny::tween<float, float, float>;
    std::vector<Move> moves;
    moves.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        const Vec3 from = world.nodes[i]->localPosition(), to = Nodes::Target(i);
        moves.push_back(tweeny::from(from.x, from.y, from.z)
                            .to(to.x, to.y, to.z)
                            .during(static_cast<uint32_t>(kSeconds * 1000))
                            .via(tweeny::easing::quadraticOut));
    }
    const float step = kDt / kSeconds;  // tweeny steps by a fraction of the whole
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            Move& m = moves[i];
            if (m.progress() >= 1) m.seek(0.0f, true);
            const auto& v = m.step(step);
            world.nodes[i]->SetLocalPosition({v[0], v[1], v[2]});
        }
    }
    benchmark::DoNotOptimize(world.nodes.back()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Tweeny);

void BM_NodeWritesOnly(benchmark::State& state) {
    Nodes world;
    float t = 0;
    for (auto _ : state) {
        t += 1e-4f;
        for (int i = 0; i < kTweens; ++i) world.nodes[i]->SetLocalPosition({static_cast<float>(i), t, -t});
    }
    benchmark::DoNotOptimize(world.nodes.back()->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_NodeWritesOnly);

}  // namespace
}  // namespace chiselry
