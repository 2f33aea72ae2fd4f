// One step of a particle system in steady play. BM_FallingConfetti: 2,000 particles under gravity, no
// collision. BM_SprayJetOnAFigure: a jet of 600 particles a second at a figure of 40 mesh colliders (108
// triangles each) on the touch layer, every particle casting its step as a ray; those that land report the
// hit and die, so about as many are in the air as leave within their flight time.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "bench_blocks.h"
#include "platform/particle_system.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

template <class F>
void Measure(benchmark::State& state, const ParticleSystem& ps, F&& step) {
    for (int i = 0; i < 120; ++i) step();  // up to its steady number
    for (auto _ : state) step();
    state.counters["particles"] = ps.particleCount();
    state.counters["allocs/frame"] = bench::AllocationsPerCall(600, step);
}

void BM_FallingConfetti(benchmark::State& state) {
    Scene scene;
    ParticleSystem& ps = scene.CreateNode("confetti").Add<ParticleSystem>();
    ps.maxParticles = 2000;
    ps.emissionRate = 1000;
    ps.startLifetime = 2;
    ps.coneAngle = 40;
    ps.gravityModifier = 1;
    ps.Play();
    Measure(state, ps, [&] { ps.Simulate(kDt); });
}
BENCHMARK(BM_FallingConfetti);

void BM_SprayJetOnAFigure(benchmark::State& state) {
    Scene scene;
    Node& figure = scene.CreateNode("figure");
    figure.SetPosition({0, 0, 2});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 10; ++y)
            bench::AddColliderCube(figure, 8, {0.2f * static_cast<float>(x - 2), 0.2f * static_cast<float>(y - 5), 0}, 0.2f);
    ParticleSystem& ps = scene.CreateNode("spray").Add<ParticleSystem>();
    ps.emissionRate = 600;
    ps.startSpeed = 6;
    ps.coneAngle = 12;
    ps.collisionMask = 1u << 8;
    int hits = 0;
    ps.onCollision = [&](const RaycastHit&) { ++hits; };
    ps.Play();
    Measure(state, ps, [&] { ps.Simulate(kDt); });
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_SprayJetOnAFigure);

}  // namespace
}  // namespace chiselry
