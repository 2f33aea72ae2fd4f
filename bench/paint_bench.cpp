// Surface painting on a closed part about 1 x 1 x 1 world units (a cube whose six faces are uv1 charts,
// three across and two down with gutters, as the model tool lays them out):
//   BM_Stamp / BM_StampFullScan   one stamp of the brush (radius 0.06) through the texel grid, and the plain
//                                 kernel that tests every baked texel, at 1024² and 2048²
//   BM_StampFlatSheet             the same on a flat 1 x 1 sheet given the whole texture (4.5x the texels
//                                 under the brush): the densest layout there can be
//   BM_CoverageRead               reading a part's coverage
//   BM_Recount / BM_Resample      counting the painted marks again; taking them afresh from the alpha channel
//   BM_SprayFrame                 500 spray particles striking the part in one frame: their ray casts and
//                                 their stamps (radius 0.03), at 512² and 1024²
//   BM_PaintingFrame              one frame of the brush: the line cast to the far point, its stamp, and the
//                                 changed rectangle uploaded to the GPU (real GL on the offscreen context)
//   BM_Bake                       baking where the texels lie, for the cube and for a sphere of 16k small
//                                 triangles in one uv island (a piece's body is like that), at 1024² and 2048²,
//                                 with the bytes the bake keeps
//   BM_ShippedBake                the same for the shipped snowman's parts at the sizes the game gives them:
//                                 the body the jet sprays (1024²) and the hat the brush paints (512²)
//   BM_ShippedSprayStamp          one stamp of the jet (radius 0.14) on the snowman's body, at points of its
//                                 surface in turn, through the body's pose in the scene: in two colours taking
//                                 turns (every stamp blends), and in the jet's one colour (as the game sprays)
// Stamps alternate two colours, so every one of them blends. Each reports heap allocations per call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "app/texture_cache.h"
#include "app/window.h"
#include "content/model_loader.h"
#include "level/paint_step.h"
#include "level/painted_part.h"
#include "level/sculpture_model.h"
#include "platform/paint/line_painter.h"
#include "platform/paint/paint_surface.h"
#include "platform/paint/painting_set.h"
#include "platform/paint/particle_painter.h"
#include "platform/physics/mesh_collider.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr float kBrush = 0.06f;
constexpr float kSpray = 0.03f;
const Color kColors[2] = {{0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.3f, 0.9f, 1}};

// A unit cube around the origin, each face 4 x 4 quads, all in slot 1; face f is chart (f % 3, f / 3).
MeshRef PaintedCube() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "cube";
    mesh->submeshes.resize(2);
    constexpr int n = 4;
    constexpr float gutter = 1 / 64.0f, chartW = 1 / 3.0f - 2 * gutter, chartH = 0.5f - 2 * gutter;
    int face = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            const Vec2 chart(static_cast<float>(face % 3) / 3 + gutter, static_cast<float>(face / 3) / 2 + gutter);
            ++face;
            const auto base = static_cast<uint32_t>(mesh->positions.size());
            for (int i = 0; i <= n; ++i)
                for (int j = 0; j <= n; ++j) {
                    const float a = static_cast<float>(i) / n, b = static_cast<float>(j) / n;
                    Vec3 p;
                    p[axis] = side;
                    p[(axis + 1) % 3] = a - 0.5f;
                    p[(axis + 2) % 3] = b - 0.5f;
                    mesh->positions.push_back(p);
                    mesh->uv1.push_back(chart + Vec2(a * chartW, b * chartH));
                }
            const auto row = static_cast<uint32_t>(n + 1);
            for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
                for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
                    const uint32_t a = base + i * row + j, b = a + 1, c = a + row, d = c + 1;
                    mesh->submeshes[1].insert(mesh->submeshes[1].end(), {a, c, b, b, c, d});
                }
        }
    mesh->RecalculateNormals();
    return mesh;
}

MeshRef FlatSheet() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "sheet";
    mesh->submeshes.resize(2);
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->uv1 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->submeshes[1] = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// A unit sphere of 64 rings of 128 quads, laid out in uv1 as one latitude-longitude island inside a gutter.
MeshRef DenseSphere() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "sphere";
    mesh->submeshes.resize(2);
    constexpr int rings = 64, segments = 128;
    constexpr float margin = 1 / 64.0f;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            const float v = static_cast<float>(i) / rings, u = static_cast<float>(j) / segments;
            const float polar = 3.14159265f * v, around = 2 * 3.14159265f * u;
            mesh->positions.emplace_back(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
            mesh->uv1.emplace_back(margin + u * (1 - 2 * margin), margin + v * (1 - 2 * margin));
        }
    for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            const uint32_t row = segments + 1, a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            mesh->submeshes[1].insert(mesh->submeshes[1].end(), {a, c, b, b, c, d});
        }
    mesh->RecalculateNormals();
    return mesh;
}

// Points on the surface to stamp at: baked texel points, drawn at random.
std::vector<Vec3> SurfacePoints(const SurfaceTexels& t, int count) {
    Random random(7);
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<size_t>(random.Index(static_cast<int>(t.count())));
        points.push_back(t.point(n));
    }
    return points;
}

// The baseline: every baked texel tested against the sphere, blended the same way.
void FullScanStamp(const SurfaceTexels& t, Texture& texture, Vec3 c, float radius, Color color) {
    const float r2 = radius * radius, fade = 1 / (r2 * (1 - PaintSurface::kHardEdge * PaintSurface::kHardEdge));
    for (size_t n = 0; n < t.count(); ++n) {
        const Vec3 d = t.point(n) - c;
        const float dx = d.x, dy = d.y, dz = d.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 >= r2) continue;
        const float sa = std::min(1.0f, (r2 - d2) * fade) * color.a;
        uint8_t* p = &texture.pixels[static_cast<size_t>(SurfaceTexels::Index(t.texel[n])) * 4];
        const float da = p[3] / 255.0f, out = sa + da * (1 - sa), f = sa / out;
        p[0] = static_cast<uint8_t>(p[0] + (color.r * 255 - p[0]) * f + 0.5f);
        p[1] = static_cast<uint8_t>(p[1] + (color.g * 255 - p[1]) * f + 0.5f);
        p[2] = static_cast<uint8_t>(p[2] + (color.b * 255 - p[2]) * f + 0.5f);
        p[3] = std::max(p[3], static_cast<uint8_t>(out * 255 + 0.5f));
    }
}

// Dabs along a stroke across the front face, half a radius apart, back and forth.
std::vector<Vec3> Stroke(float z) {
    std::vector<Vec3> points;
    for (float x = -0.4f; x <= 0.4f; x += 0.5f * kBrush) points.emplace_back(x, 0.1f, z);
    for (float x = 0.4f; x >= -0.4f; x -= 0.5f * kBrush) points.emplace_back(x, -0.1f, z);
    return points;
}

void StampOn(benchmark::State& state, const MeshRef& mesh, bool stroke) {
    const int size = static_cast<int>(state.range(0));
    PaintSurface surface(SurfaceTexelsFor(mesh, 1, size, size), {0, 0, 0, 0});
    const std::vector<Vec3> points = stroke ? Stroke(mesh->name == "cube" ? -0.5f : 0) : SurfacePoints(surface.texels(), 256);
    size_t i = 0;
    const auto step = [&] {
        surface.Stamp(points[i % points.size()], kBrush, kColors[(i / points.size() + i) & 1], Mat4(1));
        ++i;
    };
    for (auto _ : state) step();
    state.counters["texels under the brush"] = 3.14159 * kBrush * kBrush * surface.coveredTexels() /
                                               (mesh->name == "cube" ? 6.0 : 1.0);
    state.counters["allocs/stamp"] = bench::AllocationsPerCall(200, step);
}

void BM_Stamp(benchmark::State& state) { StampOn(state, PaintedCube(), true); }
BENCHMARK(BM_Stamp)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_StampAnywhere(benchmark::State& state) { StampOn(state, PaintedCube(), false); }
BENCHMARK(BM_StampAnywhere)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_StampFlatSheet(benchmark::State& state) { StampOn(state, FlatSheet(), true); }
BENCHMARK(BM_StampFlatSheet)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_StampFullScan(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const SurfaceTexelsRef texels = SurfaceTexelsFor(PaintedCube(), 1, size, size);
    Texture texture(size, size);
    const std::vector<Vec3> points = SurfacePoints(*texels, 256);
    size_t i = 0;
    for (auto _ : state) {
        FullScanStamp(*texels, texture, points[i % points.size()], kBrush, kColors[i & 1]);
        ++i;
    }
}
BENCHMARK(BM_StampFullScan)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_CoverageRead(benchmark::State& state) {
    Scene scene;
    Node& part = scene.CreateNode("part");
    auto& r = part.Add<MeshRenderer>();
    r.mesh = PaintedCube();
    r.materials = {std::make_shared<Material>(), std::make_shared<Material>()};
    PaintingSet set = AddPaintingSet(part, 1, 1024);
    set.texture->Paint({0, 0, -0.5f}, 0.3f, kColors[0]);
    const ChannelCounter& counter = *set.counter;
    for (auto _ : state) benchmark::DoNotOptimize(counter.alphaRatio());
}
BENCHMARK(BM_CoverageRead);

void BM_Recount(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    PaintSurface surface(SurfaceTexelsFor(PaintedCube(), 1, size, size), {0, 0, 0, 0});
    for (const Vec3& p : SurfacePoints(surface.texels(), 300)) surface.Stamp(p, 0.1f, kColors[0], Mat4(1));
    for (auto _ : state) benchmark::DoNotOptimize(surface.Recount());
    state.counters["coverage"] = surface.coverage();
}
BENCHMARK(BM_Recount)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_Resample(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    PaintSurface surface(SurfaceTexelsFor(PaintedCube(), 1, size, size), {0, 0, 0, 0});
    for (auto _ : state) benchmark::DoNotOptimize(surface.Resample());
}
BENCHMARK(BM_Resample)->Arg(2048)->Unit(benchmark::kMicrosecond);

// A part on the layer the tools reach, with its painting set.
struct CubePart {
    Scene& scene;
    Node& node;
    PaintingSet set;
    CubePart(Scene& s, int size, int layer) : scene(s), node(s.CreateNode("part")) {
        auto& r = node.Add<MeshRenderer>();
        r.mesh = PaintedCube();
        r.materials = {std::make_shared<Material>(), std::make_shared<Material>()};
        node.Add<MeshCollider>();
        node.layer = layer;
        set = AddPaintingSet(node, 1, size);
    }
};

void BM_SprayFrame(benchmark::State& state) {
    Scene scene;
    CubePart part(scene, static_cast<int>(state.range(0)), 10);
    Node& can = scene.CreateNode("can");
    can.SetPosition({0, 0, -0.6f});  // just in front of the face at z = -0.5, facing it
    auto& jet = can.Add<ParticleSystem>();
    jet.maxParticles = 500;
    jet.startSpeed = 30;  // every particle reaches the face within its first step
    jet.coneAngle = 60;
    jet.emissionRate = 0;
    jet.collisionMask = 1u << 10;
    jet.startLifetime = 1;
    auto& sphere = can.Add<PaintSphere>();
    sphere.radius = kSpray;
    auto& painter = can.Add<ParticlePainter>();
    scene.RunFrame(1 / 60.0f);  // wakes them
    int frame = 0;
    const auto step = [&] {
        sphere.color = kColors[frame++ & 1];
        jet.Emit(500);
        jet.Simulate(1 / 60.0f);
    };
    for (auto _ : state) step();
    state.counters["strikes/frame"] = static_cast<double>(painter.hits) / frame;
    state.counters["allocs/frame"] = bench::AllocationsPerCall(50, step);
}
BENCHMARK(BM_SprayFrame)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_PaintingFrame(benchmark::State& state) {
    std::unique_ptr<GlContext> context = CreateContext(true);
    if (!context) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    TextureCache textures;
    {
        Scene scene;
        const int size = static_cast<int>(state.range(0));
        CubePart part(scene, size, 13);
        Node& brush = scene.CreateNode("brush");
        auto& sphere = brush.Add<PaintSphere>();
        sphere.radius = kBrush;
        auto& line = brush.Add<LinePainter>();
        const TextureRef texture = part.set.texture->texture();
        (void)textures.Get(texture, 0);
        // The brush strokes back and forth across the front face.
        int frame = 0;
        const auto paint = [&] {
            const float x = -0.4f + 0.8f * static_cast<float>(frame % 40) / 40.0f;
            sphere.color = kColors[(frame / 40) & 1];
            line.PaintAlong({x, 0.1f, -2}, {x, 0.1f, 8});
            ++frame;
        };
        const auto upload = [&] { benchmark::DoNotOptimize(textures.Get(texture, 0)); };
        for (auto _ : state) {
            paint();
            upload();
        }
        glFinish();
        state.counters["allocs/frame"] = bench::AllocationsPerCall(200, paint);
        // The driver's own, inside glTexSubImage2D (Mesa's software rasteriser here).
        state.counters["driver allocs/upload"] = bench::AllocationsPerCall(200, [&] {
            paint();
            upload();
        }) - state.counters["allocs/frame"];
    }
}
BENCHMARK(BM_PaintingFrame)->Arg(1024)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BakeOf(benchmark::State& state, const MeshRef& mesh) {
    const int size = static_cast<int>(state.range(0));
    size_t baked = 0, bytes = 0;
    for (auto _ : state) {
        const SurfaceTexels t = BakeSurfaceTexels(*mesh, 1, size, size);
        baked = t.count();
        bytes = t.count() * (sizeof(t.x[0]) * 3 + sizeof(t.texel[0])) + t.cellStart.size() * sizeof(t.cellStart[0]);
        benchmark::DoNotOptimize(t.texel.data());
    }
    state.counters["baked texels"] = static_cast<double>(baked);
    state.counters["bytes/baked texel"] = static_cast<double>(bytes) / static_cast<double>(baked);
    state.counters["allocs/bake"] = bench::AllocationsPerCall(2, [&] { benchmark::DoNotOptimize(BakeSurfaceTexels(*mesh, 1, size, size).count()); });
}

void BM_Bake(benchmark::State& state) { BakeOf(state, state.range(1) ? DenseSphere() : PaintedCube()); }
BENCHMARK(BM_Bake)->ArgsProduct({{1024, 2048}, {0, 1}})->ArgNames({"size", "sphere"})->Unit(benchmark::kMillisecond);

// The shipped snowman in a scene of its own: its sprayed body and its first paint step's part (the hat).
constexpr const char* kShippedPiece = CHISELRY_ASSETS_DIR "/models/09-snowman";
constexpr float kJet = 0.14f;

struct ShippedPiece {
    Scene scene;
    PaintedPart* body = nullptr;
    PaintedPart* hat = nullptr;

    explicit ShippedPiece(benchmark::State& state) {
        LoadResult<ModelTemplateRef> piece = LoadModelTemplate(kShippedPiece);
        if (!piece) {
            state.SkipWithError(piece.error().c_str());
            return;
        }
        SculptureModel& model = piece.value()->Instantiate(scene, Vec3(0), kIdentity);
        if (model.sprayedParts.empty() || model.paintSteps.empty() || model.paintSteps.front()->paintedParts.empty()) {
            state.SkipWithError("the snowman has no sprayed part or no paint step");
            return;
        }
        body = model.sprayedParts.front().get();
        hat = model.paintSteps.front()->paintedParts.front().get();
    }
    [[nodiscard]] static const MeshRef& MeshOf(const PaintedPart& part) { return part.Get<MeshRenderer>()->mesh; }
};

void BM_ShippedBake(benchmark::State& state) {
    ShippedPiece piece(state);
    if (!piece.body) return;
    const PaintedPart& part = state.range(0) ? *piece.hat : *piece.body;
    const MeshRef& mesh = ShippedPiece::MeshOf(part);
    const int size = part.textureSize;
    size_t baked = 0;
    for (auto _ : state) {
        const SurfaceTexels t = BakeSurfaceTexels(*mesh, PaintedPart::kPaintSlot, size, size);
        baked = t.count();
        benchmark::DoNotOptimize(t.texel.data());
    }
    state.counters["size"] = size;
    state.counters["baked texels"] = static_cast<double>(baked);
    state.counters["allocs/bake"] =
        bench::AllocationsPerCall(2, [&] { benchmark::DoNotOptimize(BakeSurfaceTexels(*mesh, PaintedPart::kPaintSlot, size, size).count()); });
}
BENCHMARK(BM_ShippedBake)->Arg(0)->Arg(1)->ArgName("hat")->Unit(benchmark::kMillisecond);

void BM_ShippedSprayStamp(benchmark::State& state) {
    ShippedPiece piece(state);
    if (!piece.body) return;
    piece.body->Init();
    PaintSurface* surface = piece.body->paintingSet().texture->surface();
    if (!surface) {
        state.SkipWithError("the snowman's body takes no paint");
        return;
    }
    const Mat4 pose = piece.body->node().localToWorld();
    const std::vector<Vec3> points = SurfacePoints(surface->texels(), 256);
    size_t i = 0;
    const auto step = [&] {
        surface->Stamp(points[i % points.size()], kJet, kColors[state.range(0) ? 0 : (i / points.size() + i) & 1], pose);
        ++i;
    };
    for (auto _ : state) step();
    state.counters["allocs/stamp"] = bench::AllocationsPerCall(200, step);
}
BENCHMARK(BM_ShippedSprayStamp)->Arg(0)->Arg(1)->ArgName("one colour")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chiselry
