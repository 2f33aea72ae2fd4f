// One step of a particle system in steady play. BM_FallingConfetti: 2,000 particles under gravity, no
// collision. BM_SprayJetOnAFigure: a jet of 600 particles a second at a figure of 40 mesh colliders (108
// triangles each) on the touch layer, every particle casting its step as a ray; those that land report the
// hit and die, so about as many are in the air as leave within their flight time.
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "platform/mesh.h"
#include "platform/particle_system.h"
#include "platform/physics/mesh_collider.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// A cube of `size` whose faces are split into 3 x 3 quads: 108 triangles.
MeshRef ChunkMesh(float size) {
    constexpr int n = 3;
    auto mesh = std::make_shared<Mesh>();
    mesh->submeshes.emplace_back();
    auto& tris = mesh->submeshes[0];
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            const auto base = static_cast<uint32_t>(mesh->positions.size());
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    Vec3 p;
                    p[axis] = side;
                    p[(axis + 1) % 3] = -0.5f + static_cast<float>(i) / n;
                    p[(axis + 2) % 3] = -0.5f + static_cast<float>(j) / n;
                    mesh->positions.push_back(p * size);
                }
            const auto row = static_cast<uint32_t>(n + 1);
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t j = 0; j < n; ++j) {
                    const uint32_t a = base + i * row + j, b = a + 1, c = a + row, d = c + 1;
                    tris.insert(tris.end(), {a, c, b, b, c, d});
                }
        }
    return mesh;
}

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
        for (int y = 0; y < 10; ++y) {
            Node& part = figure.AddChild("part");
            part.layer = 8;
            part.SetLocalPosition({0.2f * static_cast<float>(x - 2), 0.2f * static_cast<float>(y - 5), 0});
            part.Add<MeshRenderer>().mesh = ChunkMesh(0.2f);
            part.Add<MeshCollider>();
        }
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
