// The aiming ray of carving: RaycastAll on the elements' layer against a block of 200 element mesh colliders
// (108 triangles each, as the game's chunks; argument 1: 480 each, the peers' scene) standing on a turntable. BM_AimRayTurningBlock turns the table every frame, so every
// collider is brought to its new pose before the cast; BM_AimRayStillBlock is the cast alone, so
// (turning - still) is the cost of following the nodes. BM_FixedStepWithChips is one fixed step with a
// burst of nine chips flying off that turning block.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_blocks.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr int kWide = 5, kHigh = 8, kDeep = 5;  // 200 elements
constexpr float kChunk = 0.2f;
constexpr uint32_t kElementMask = 1u << 10;

struct Workshop {
    Scene scene;
    Node* table = nullptr;
    Vec3 camera{0, 1.2f, -3};
    Vec3 aim{0.05f, 0.8f, -0.5f};  // in front of the block, a little off its middle
    float yaw = 0;

    explicit Workshop(bool fine = false) {
        table = &scene.CreateNode("turntable");
        for (int x = 0; x < kWide; ++x)
            for (int y = 0; y < kHigh; ++y)
                for (int z = 0; z < kDeep; ++z) {
                    const Vec3 cell{static_cast<float>(x - kWide / 2), static_cast<float>(y), static_cast<float>(z - kDeep / 2)};
                    bench::AddColliderCube(*table, 10, cell * kChunk, kChunk, fine);
                }
    }
    void Turn() {
        yaw += 1;
        table->SetLocalEulerAngles({0, yaw, 0});
    }
    [[nodiscard]] Ray AimRay() const { return Ray(camera, aim - camera); }
};

void BM_AimRayTurningBlock(benchmark::State& state) {
    Workshop shop(state.range(0) != 0);
    std::vector<RaycastHit> hits;
    size_t total = 0;
    for (auto _ : state) {
        shop.Turn();
        shop.scene.physics().RaycastAll(shop.AimRay(), 100, kElementMask, hits);
        total += hits.size();
    }
    state.counters["hits/cast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AimRayTurningBlock)->Arg(0)->Arg(1);

void BM_AimRayStillBlock(benchmark::State& state) {
    Workshop shop(state.range(0) != 0);
    std::vector<RaycastHit> hits;
    size_t total = 0;
    for (auto _ : state) {
        shop.scene.physics().RaycastAll(shop.AimRay(), 100, kElementMask, hits);
        total += hits.size();
    }
    state.counters["hits/cast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AimRayStillBlock)->Arg(0)->Arg(1);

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
