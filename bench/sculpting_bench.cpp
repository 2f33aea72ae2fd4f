// The two heavy moments of sculpting. BM_StrikeFrame is the frame in which a strike reaches its element:
// the element bursts into six to nine chips (instantiated, given rigid bodies and a push) and is removed,
// with the frame after it, in a block of 60 element mesh colliders with the chips of the previous strikes
// still flying, one strike every 0.5 s of game time as in play. BM_Shatter31Cuts is one
// RandomShatter::Shatter of a closed 20,000-triangle sphere: 31 cuts with their caps, up to 62 pieces with
// rigid bodies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_blocks.h"
#include "content/chip_template.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene.h"
#include "platform/template.h"
#include "sculpting/random_shatter.h"
#include "level/sculpture_model.h"
#include "sculpting/single_element.h"
#include "sculpting/small_part.h"

namespace chiselry {
namespace {

constexpr float kDt = 1 / 60.0f;

// Orients every triangle of `mesh` so that it faces away from the origin.
void FaceOutwards(Mesh& mesh) {
    auto& tris = mesh.submeshes[0];
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec3 a = mesh.positions[tris[t]], b = mesh.positions[tris[t + 1]], c = mesh.positions[tris[t + 2]];
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(tris[t + 1], tris[t + 2]);
    }
    mesh.RecalculateNormals();
}

// A closed box of `size` with each face split into n × n quads, its triangles facing out.
MeshRef ChunkMesh(Vec3 size, int n) {
    MeshRef mesh = bench::ChunkMesh(size, n);
    FaceOutwards(*mesh);
    return mesh;
}

// A closed sphere without seams: two poles and rings of `slices` vertices; 2 × slices × (stacks − 1)
// triangles.
MeshRef SphereMesh(float radius, int slices, int stacks) {
    auto mesh = std::make_shared<Mesh>();
    mesh->submeshes.emplace_back();
    auto& tris = mesh->submeshes[0];
    mesh->positions.push_back({0, radius, 0});
    mesh->positions.push_back({0, -radius, 0});
    for (int ring = 1; ring < stacks; ++ring) {
        const float theta = glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(stacks);
        for (int s = 0; s < slices; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(slices);
            mesh->positions.push_back(radius * Vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)));
        }
    }
    const auto at = [slices](int ring, int s) { return static_cast<uint32_t>(2 + (ring - 1) * slices + (s % slices)); };
    for (int s = 0; s < slices; ++s) {
        tris.insert(tris.end(), {0, at(1, s), at(1, s + 1)});
        tris.insert(tris.end(), {1, at(stacks - 1, s + 1), at(stacks - 1, s)});
        for (int ring = 1; ring < stacks - 1; ++ring)
            tris.insert(tris.end(), {at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s), at(ring + 1, s + 1), at(ring, s + 1)});
    }
    FaceOutwards(*mesh);
    return mesh;
}

// The game's chips: boxes on the chips' layer, which passes through itself.
TemplateRef ChipTemplate(const std::string& name) { return MakeChipTemplate({.name = name, .size = Vec3(0.08f), .mass = 0.2f}); }

// A model's block: 60 elements in a 6 × 10 wall under the turntable, made carvable by the model.
struct Block {
    static constexpr int kWide = 6, kHigh = 10;
    Scene scene;
    SculptureModel* model = nullptr;
    Node* section = nullptr;
    MeshRef elementMesh = ChunkMesh({0.4f, 0.35f, 0.3f}, 3);
    int next = 0;

    Block() {
        Node& root = scene.CreateNode("model");
        root.SetActive(false);  // the model wakes once its tree is complete, as an instantiated template does
        model = &root.Add<SculptureModel>();
        model->basePos = &root.AddChild("basePos");
        model->woodBlock = &model->basePos->AddChild("woodBlock");
        LetChipsPassThroughEachOther(scene.physics());
        model->smallChips = {ChipTemplate("chip0"), ChipTemplate("chip1")};
        model->largeChips = {ChipTemplate("chipLarge0"), ChipTemplate("chipLarge1")};
        section = &model->woodBlock->AddChild("trunk");
        root.SetActive(true);
        for (int i = 0; i < kWide * kHigh; ++i) AddElement(i);
        std::vector<SingleElement*> elements;
        section->GetAllInChildren<SingleElement>(elements);
        for (SingleElement* e : elements) ready.emplace_back(e);
        // The colliders' shapes are built before the first strike, as they are in play.
        scene.RunFrame(kDt);
    }
    void AddElement(int cell) {
        Node& element = section->AddChild("elem");
        element.SetLocalPosition({0.5f * static_cast<float>(cell % kWide) - 1.25f, 1 + 0.45f * static_cast<float>(cell / kWide), -0.6f});
        element.Add<MeshRenderer>().mesh = elementMesh;
        SingleElement& e = element.Add<SingleElement>();
        e.Init(*model);
    }
    // The next element to strike; a struck one is replaced by a fresh element in its cell.
    SingleElement& Next() {
        const int cell = next++ % (kWide * kHigh);
        if (!ready[static_cast<size_t>(cell)]) {
            AddElement(cell);
            ready[static_cast<size_t>(cell)] = section->children().back()->Get<SingleElement>();
        }
        return *ready[static_cast<size_t>(cell)];
    }
    [[nodiscard]] int chips() const {
        int n = 0;
        for (const auto& root : scene.roots()) n += root->Get<SmallPart>() != nullptr;
        return n;
    }

    std::vector<Ref<SingleElement>> ready;
    std::vector<Ref<SmallPart>> thrown;  // every chip thrown, reserved so a strike allocates no list
};

// Frames run at 1/60 s and fixed steps at 1/50 s, so five frames in six take a step: the strike frame
// and the frame after it are timed at each of the six phases of that cycle (the argument), and the worst
// phase is what play feels.
void BM_StrikeFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Block block;
    for (int64_t i = 0; i < state.range(0); ++i) block.scene.RunFrame(kDt);
    block.thrown.reserve(static_cast<size_t>(state.max_iterations) * 9);
    int made = 0;
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        SingleElement& element = block.Next();
        for (int i = 0; i < 28; ++i) block.scene.RunFrame(kDt);  // the rest of the half second between strikes
        const int before = block.chips();
        const auto start = std::chrono::steady_clock::now();
        element.Burst(block.thrown);
        block.scene.RunFrame(kDt);
        block.scene.RunFrame(kDt);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        made += block.chips() - before;
    }
    std::sort(times.begin(), times.end());
    state.counters["p99 us"] = 1e6 * times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["chips/strike"] = static_cast<double>(made) / static_cast<double>(state.iterations());
    state.counters["chips flying"] = block.chips();
}
BENCHMARK(BM_StrikeFrame)->DenseRange(0, 5)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame of carving between strikes: chips of the last strikes flying and settling, the block still.
// Timed over the whole half second between strikes, with the heap calls per frame (the block refills each
// struck cell with a fresh element, which the first count includes and the others leave out).
void BM_CarvingFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Block block;
    std::vector<Ref<SmallPart>> thrown;
    const auto halfSecond = [&] {
        thrown.clear();
        block.Next().Burst(thrown);
        for (int i = 0; i < 30; ++i) block.scene.RunFrame(kDt);
    };
    for (int i = 0; i < 40; ++i) halfSecond();  // every pool and list at its size
    for (auto _ : state) halfSecond();
    state.SetItemsProcessed(state.iterations() * 30);
    state.counters["heap calls/frame, with the refill"] = bench::HeapCallsPerCall(20, halfSecond) / 30;
    // Carving's own heap calls: the bench's refill of the struck cell (no part of play) is made, and its
    // collider built, before the count. What is left are the frees of the element a strike carves away.
    uint64_t allocations = 0, calls = 0;
    for (int i = 0; i < 20; ++i) {
        SingleElement& element = block.Next();
        (void)block.scene.physics().Raycast(Ray({0, 2, -3}, {0, 0, 1}), 100, 1u << SingleElement::kLayer);
        const uint64_t beforeAllocations = bench::Allocations(), beforeFrees = bench::Frees();
        thrown.clear();
        element.Burst(thrown);
        for (int frame = 0; frame < 30; ++frame) block.scene.RunFrame(kDt);
        allocations += bench::Allocations() - beforeAllocations;
        calls += bench::Allocations() - beforeAllocations + bench::Frees() - beforeFrees;
    }
    state.counters["heap calls/frame"] = static_cast<double>(calls) / 600;
    state.counters["allocations/frame"] = static_cast<double>(allocations) / 600;
    // The frames between strikes alone: chips flying, settling, shrinking away and going.
    double between = 0;
    for (int i = 0; i < 20; ++i) {
        thrown.clear();
        block.Next().Burst(thrown);
        block.scene.RunFrame(kDt);
        between += bench::HeapCallsPerCall(29, [&] { block.scene.RunFrame(kDt); });
    }
    state.counters["heap calls/frame between strikes"] = between / 20;
}
BENCHMARK(BM_CarvingFrame)->Unit(benchmark::kMillisecond);

void BM_Shatter31Cuts(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Scene scene;
    Node& object = scene.CreateNode("statue");
    object.SetPosition({0, 1, 0});
    auto& renderer = object.Add<MeshRenderer>();
    renderer.mesh = SphereMesh(1, 100, 101);
    renderer.materials.push_back(std::make_shared<Material>());
    RandomShatter& shutter = scene.CreateNode("shutter").Add<RandomShatter>();
    shutter.node().SetPosition({0, 3, 2});
    shutter.objectToShatter = &object;
    shutter.crossSectionMaterial = std::make_shared<Material>();
    size_t pieces = 0;
    for (auto _ : state) {
        shutter.Shatter();
        state.PauseTiming();
        pieces += shutter.prevShatters.size();
        for (const Ref<Node>& piece : shutter.prevShatters)
            if (piece) scene.Destroy(*piece);
        shutter.prevShatters.clear();
        object.SetActive(true);
        scene.RunFrame(kDt);
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(renderer.mesh->triangleCount());
    state.counters["pieces"] = static_cast<double>(pieces) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Shatter31Cuts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chiselry
