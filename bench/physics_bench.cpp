// The aiming ray of carving: RaycastAll on the elements' layer against a block of 200 element mesh colliders
// (108 triangles each, as the game's chunks; argument 1: 480 each, the peers' scene) standing on a turntable. BM_AimRayTurningBlock turns the table every frame, so every
// collider is brought to its new pose before the cast; BM_AimRayStillBlock is the cast alone, so
// (turning - still) is the cost of following the nodes. BM_FixedStepWithChips is one fixed step with a
// burst of nine chips flying off that turning block. BM_FixedStepBurstInBlock is one fixed step of a burst
// as a strike makes it: nine chips (three of them large) entering the world at random inside a chunk of
// the still block's front, thrown back and up, a new burst every half second; argument 1: the chips pass
// out of the chunks they start inside, as the game's do; 0: they are shoved out of them. BM_FixedStepChipsAtFigure is one fixed step of nine
// chips thrown again and again at a shipped piece's figure, its block taken away, without gravity so that
// they stay against it until the next throw; BM_FigureColliderBuild
// builds that figure's contact parts (and the triangles its rays see), as each level's load does.
// BM_FixedStepRestingChipsAndPieces is one fixed step of the floor as carving leaves it: chips asleep on it,
// a burst falling among them, pieces without a collider spinning away.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_blocks.h"
#include "content/model_loader.h"
#include "level/model_template.h"
#include "level/sculpture_model.h"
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

void BM_FixedStepBurstInBlock(benchmark::State& state) {
    Workshop shop;
    Node& floor = shop.scene.CreateNode("floor");
    floor.Add<BoxCollider>().size = {20, 2, 20};
    floor.SetPosition({0, -0.1f - 1, 0});  // top just under the lowest chunks
    std::vector<RigidBody*> chips;
    for (int i = 0; i < 9; ++i) {
        Node& chip = shop.scene.CreateNode("chip");
        chip.layer = 11;
        chip.Add<BoxCollider>().size = Vec3(0.07f);
        auto& body = chip.Add<RigidBody>();
        body.mass = i < 3 ? 5 : 3;
        body.passesOutOfStartingOverlaps = state.range(0) != 0;
        chips.push_back(&body);
    }
    shop.scene.physics().IgnoreLayerCollision(11, 11);
    uint32_t seed = 1;
    auto next = [&seed] {  // a small fixed sequence, the same for both arguments
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int step = 0;
    auto once = [&] {
        if (step++ % 25 == 0) {
            // A chunk of the front face, the chips anywhere in its box, as a strike places them.
            const Vec3 chunk{kChunk * static_cast<float>(static_cast<int>(next() * kWide) - kWide / 2),
                             kChunk * static_cast<float>(static_cast<int>(next() * kHigh)), -kChunk * (kDeep / 2)};
            for (size_t i = 0; i < chips.size(); ++i) {
                Node& chip = chips[i]->node();
                chips[i]->SetEnabled(false);
                chip.SetPosition(chunk + (Vec3(next(), next(), next()) - 0.5f) * kChunk);
                chip.SetRotation(EulerToQuat(Vec3(next(), next(), next()) * 360.0f));
                chip.SetLocalScale(Vec3(i < 3 ? 2.5f + 0.5f * next() : 1));
                chips[i]->SetVelocity(Vec3(0));
                chips[i]->SetAngularVelocity(Vec3(0));
                chips[i]->SetEnabled(true);
                const Vec3 spread = Vec3(next(), next(), next()) * 2.0f - 1.0f;
                chips[i]->AddForce((Vec3(0, 2, -3) + spread) * 300.0f);
            }
        }
        shop.scene.physics().Step(0.02f, 0.02f);
    };
    for (int i = 0; i < 100; ++i) once();  // the pairs' algorithms made
    for (auto _ : state) once();
    state.counters["allocations"] = bench::AllocationsPerCall(500, once);
}
BENCHMARK(BM_FixedStepBurstInBlock)->Arg(0)->Arg(1);

// One fixed step of a level's floor as carving leaves it: chips at rest on the floor (argument 0: how many;
// they sleep), nine chips of a fresh burst falling among them, and four pieces without a collider spinning
// away as the workbench's offcut throws them. Every 100 steps the burst and the pieces start again.
void BM_FixedStepRestingChipsAndPieces(benchmark::State& state) {
    Scene scene;
    Node& floor = scene.CreateNode("floor");
    floor.Add<BoxCollider>().size = {20, 4, 20};
    floor.SetPosition({0, -2, 0});
    const int resting = static_cast<int>(state.range(0));
    for (int i = 0; i < resting; ++i) {
        Node& chip = scene.CreateNode("resting");
        chip.layer = 11;
        chip.Add<BoxCollider>().size = Vec3(0.07f);
        chip.Add<RigidBody>();
        chip.SetPosition({0.2f * static_cast<float>(i % 10) - 1, 0.04f, 0.2f * static_cast<float>(i / 10) - 1});
    }
    scene.physics().IgnoreLayerCollision(11, 11);
    std::vector<RigidBody*> falling, pieces;
    for (int i = 0; i < 9; ++i) {
        Node& chip = scene.CreateNode("chip");
        chip.layer = 11;
        chip.Add<BoxCollider>().size = Vec3(0.07f);
        falling.push_back(&chip.Add<RigidBody>());
    }
    for (int i = 0; i < 4; ++i) pieces.push_back(&scene.CreateNode("piece").Add<RigidBody>());
    int step = 0;
    auto once = [&] {
        if (step++ % 100 == 0) {
            for (size_t i = 0; i < falling.size(); ++i) {
                falling[i]->node().SetPosition({0.2f * static_cast<float>(i) - 0.9f, 1, 0.1f});
                falling[i]->SetVelocity({0.3f * static_cast<float>(i) - 1.2f, 2, -1});
                falling[i]->SetAngularVelocity({1, 2, 3});
            }
            for (size_t i = 0; i < pieces.size(); ++i) {
                pieces[i]->node().SetPosition({0, 1, 0});
                pieces[i]->SetVelocity({static_cast<float>(i) - 1.5f, 6, 2});
                pieces[i]->SetAngularVelocity({40, -60, 90});
            }
        }
        scene.physics().Step(1 / 60.0f, 1 / 60.0f);
    };
    for (int i = 0; i < 200; ++i) once();  // the resting chips asleep, the pairs' algorithms made
    for (auto _ : state) once();
    state.counters["allocations"] = bench::AllocationsPerCall(500, once);
}
BENCHMARK(BM_FixedStepRestingChipsAndPieces)->Arg(0)->Arg(40);

// The shipped frog: a figure of two dozen round parts.
constexpr const char* kFigurePiece = CHISELRY_ASSETS_DIR "/models/02-frog";

struct FigureStand {
    Scene scene;
    Node* figure = nullptr;
    std::vector<Node*> chips;

    explicit FigureStand(benchmark::State& state) {
        LoadResult<ModelTemplateRef> piece = LoadModelTemplate(kFigurePiece);
        if (!piece) {
            state.SkipWithError(piece.error().c_str());
            return;
        }
        SculptureModel& model = piece.value()->Instantiate(scene, Vec3(0), kIdentity);
        if (model.woodBlock) model.woodBlock->SetActive(false);  // the chips reach the figure at once
        scene.physics().SetGravity(Vec3(0));
        // The figure's largest mesh: the figure's own, or a part's that carries all its shapes.
        std::vector<MeshRenderer*> meshes;
        model.animalModels.front()->GetAllInChildren(meshes);
        size_t most = 0;
        for (MeshRenderer* renderer : meshes)
            if (renderer->mesh && renderer->node().Get<Collider>() && renderer->mesh->positions.size() > most) {
                most = renderer->mesh->positions.size();
                figure = &renderer->node();
            }
        if (!figure) {
            state.SkipWithError("the piece's figure has no mesh with a collider");
            return;
        }
        for (int i = 0; i < 9; ++i) {
            Node& chip = scene.CreateNode("chip");
            chip.Add<BoxCollider>().size = Vec3(0.07f);
            chip.Add<RigidBody>();
            chips.push_back(&chip);
        }
    }
    // Nine chips in a row in front of the figure's middle, flying at it.
    void Throw() {
        const Bounds box = figure->Get<Collider>()->bounds();
        const Vec3 middle = box.center();
        for (size_t i = 0; i < chips.size(); ++i) {
            const float across = 0.1f * static_cast<float>(i) - 0.4f;
            chips[i]->SetPosition(middle + Vec3(across * box.size().x, 0.2f * across, box.min.z - middle.z - 0.3f));
            auto* body = chips[i]->Get<RigidBody>();
            body->SetAngularVelocity(Vec3(0));
            body->SetVelocity({0, 1, 4});
        }
    }
};

void BM_FixedStepChipsAtFigure(benchmark::State& state) {
    FigureStand stand(state);
    if (!stand.figure) return;
    int step = 0;
    auto once = [&] {
        if (step++ % 30 == 0) stand.Throw();
        stand.scene.physics().Step(1 / 60.0f, 1 / 60.0f);
    };
    for (int i = 0; i < 120; ++i) once();  // past the first contacts, which make the pairs' algorithms
    for (auto _ : state) once();
    state.counters["allocations"] = bench::AllocationsPerCall(600, once);
}
BENCHMARK(BM_FixedStepChipsAtFigure);

void BM_FigureColliderBuild(benchmark::State& state) {
    FigureStand stand(state);
    if (!stand.figure) return;
    const MeshRef mesh = stand.figure->Get<MeshRenderer>()->mesh;
    for (auto _ : state) {
        Node& node = stand.scene.CreateNode("figure");
        node.Add<MeshRenderer>().mesh = mesh;
        node.Add<MeshCollider>();  // built as it joins the world
        state.PauseTiming();
        stand.scene.Destroy(node);
        stand.scene.RunFrame(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FigureColliderBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chiselry
