// The aiming ray of carving: RaycastAll on the elements' layer against a block of 200 element mesh colliders
// (108 triangles each) standing on a turntable. BM_AimRayTurningBlock turns the table every frame, so every
// collider is brought to its new pose before the cast; BM_AimRayStillBlock is the cast alone, so
// (turning - still) is the cost of following the nodes. BM_FixedStepWithChips is one fixed step with a
// burst of nine chips flying off that turning block.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/mesh.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr int kWide = 5, kHigh = 8, kDeep = 5;  // 200 elements
constexpr float kChunk = 0.2f;
constexpr uint32_t kElementMask = 1u << 10;

// A cube of `size` whose faces are split into n × n quads: 12 n² triangles (108 for n = 3).
MeshRef ChunkMesh(float size, int n) {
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
                    p[(axis + 1) % 3] = -0.5f + static_cast<float>(i) / static_cast<float>(n);
                    p[(axis + 2) % 3] = -0.5f + static_cast<float>(j) / static_cast<float>(n);
                    mesh->positions.push_back(p * size);
                }
            const auto row = static_cast<uint32_t>(n + 1);
            for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
                for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
                    const uint32_t a = base + i * row + j, b = a + 1, c = a + row, d = c + 1;
                    tris.insert(tris.end(), {a, c, b, b, c, d});
                }
        }
    return mesh;
}

struct Workshop {
    Scene scene;
    Node* table = nullptr;
    Vec3 camera{0, 1.2f, -3};
    Vec3 aim{0.05f, 0.8f, -0.5f};  // in front of the block, a little off its middle
    float yaw = 0;

    Workshop() {
        table = &scene.CreateNode("turntable");
        for (int x = 0; x < kWide; ++x)
            for (int y = 0; y < kHigh; ++y)
                for (int z = 0; z < kDeep; ++z) {
                    Node& element = table->AddChild("element");
                    const Vec3 cell{static_cast<float>(x - kWide / 2), static_cast<float>(y), static_cast<float>(z - kDeep / 2)};
                    element.SetLocalPosition(cell * kChunk);
                    element.layer = 10;
                    element.Add<MeshRenderer>().mesh = ChunkMesh(kChunk, 3);
                    element.Add<MeshCollider>();
                }
    }
    void Turn() {
        yaw += 1;
        table->SetLocalEulerAngles({0, yaw, 0});
    }
    [[nodiscard]] Ray AimRay() const { return Ray(camera, aim - camera); }
};

void BM_AimRayTurningBlock(benchmark::State& state) {
    Workshop shop;
    std::vector<RaycastHit> hits;
    size_t total = 0;
    for (auto _ : state) {
        shop.Turn();
        shop.scene.physics().RaycastAll(shop.AimRay(), 100, kElementMask, hits);
        total += hits.size();
    }
    state.counters["hits/cast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AimRayTurningBlock);

void BM_AimRayStillBlock(benchmark::State& state) {
    Workshop shop;
    std::vector<RaycastHit> hits;
    size_t total = 0;
    for (auto _ : state) {
        shop.scene.physics().RaycastAll(shop.AimRay(), 100, kElementMask, hits);
        total += hits.size();
    }
    state.counters["hits/cast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AimRayStillBlock);

void BM_FixedStepWithChips(benchmark::State& state) {
    Workshop shop;
    std::vector<Node*> chips;
    for (int i = 0; i < 9; ++i) {
        Node& chip = shop.scene.CreateNode("chip");
        chip.Add<BoxCollider>().size = Vec3(0.05f);
        chip.Add<RigidBody>();
        chips.push_back(&chip);
    }
    int step = 0;
    for (auto _ : state) {
        if (step++ % 100 == 0)  // a fresh burst from the front of the block
            for (size_t i = 0; i < chips.size(); ++i) {
                chips[i]->SetPosition({0.1f * static_cast<float>(i) - 0.4f, 0.8f, -0.6f});
                auto* body = chips[i]->Get<RigidBody>();
                body->SetVelocity({0, 0, 0});
                body->AddForce(Vec3(0.3f * static_cast<float>(i) - 1.2f, 2, -3) * 300.0f);
            }
        shop.Turn();
        shop.scene.physics().Step(0.02f, 0.02f);
    }
}
BENCHMARK(BM_FixedStepWithChips);

}  // namespace
}  // namespace chiselry
