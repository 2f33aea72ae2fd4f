// Real frames on the offscreen GL context (Mesa's llvmpipe here, so these are CPU-rendered times): a
// workshop-sized scene of 200 meshes with two outlines, a spray of particles and a full interface, at the
// default window size of 540 x 960; a burst of 240 chips of four kinds; and the 800 x 800 photo, drawn
// and written as PNG. Each frame also reports heap allocations per frame once warm (the aim is none; the
// driver makes some for every draw).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/edge_smoothing.h"
#include "app/game_session.h"
#include "app/gl_renderer.h"
#include "app/png.h"
#include "app/window.h"
#include "game/game_engine.h"
#include "platform/camera.h"
#include "platform/image.h"
#include "platform/mesh.h"
#include "platform/outline.h"
#include "platform/particle_system.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/text.h"

namespace chiselry {
namespace {

constexpr int kMeshes = 200;

// A UV sphere: 16 x 12 segments, 384 triangles, about what a carved chunk of the block has.
MeshRef Sphere() {
    auto mesh = std::make_shared<Mesh>();
    constexpr int kAround = 16, kUp = 12;
    for (int j = 0; j <= kUp; ++j)
        for (int i = 0; i <= kAround; ++i) {
            const float u = static_cast<float>(i) / kAround, v = static_cast<float>(j) / kUp;
            const float theta = u * 2 * glm::pi<float>(), phi = v * glm::pi<float>();
            const Vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
            mesh->positions.push_back(n * 0.5f);
            mesh->normals.push_back(n);
            mesh->uv0.emplace_back(u, v);
            mesh->uv1.emplace_back(u, v);
        }
    mesh->submeshes.emplace_back();
    for (int j = 0; j < kUp; ++j)
        for (int i = 0; i < kAround; ++i) {
            const auto a = static_cast<uint32_t>(j * (kAround + 1) + i), b = a + kAround + 1;
            for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) mesh->submeshes[0].push_back(k);
        }
    return mesh;
}

struct Bench {
    std::unique_ptr<GlContext> context = CreateContext(true);
    std::unique_ptr<GlRenderer> renderer = context ? GlRenderer::Create() : nullptr;
};
Bench& Gl() {
    static Bench bench;
    return bench;
}

struct Workshop {
    Scene scene;
    Camera& camera = scene.CreateNode("camera").Add<Camera>();
    TextureRef paint = std::make_shared<Texture>(256, 256);

    Workshop() {
        scene.screen() = {kDefaultWindowWidth, kDefaultWindowHeight};
        camera.node().SetPosition({0, 0, -14});
        const MeshRef sphere = Sphere();
        for (int i = 0; i < kMeshes; ++i) {
            Node& n = scene.CreateNode("piece" + std::to_string(i));
            n.SetPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10 % 20) * 0.9f - 8.5f,
                           static_cast<float>(i % 3)});
            auto& r = n.Add<MeshRenderer>();
            r.mesh = sphere;
            auto m = std::make_shared<Material>();
            m->color = {0.5f + 0.002f * static_cast<float>(i), 0.4f, 0.3f, 1};
            if (i % 4 == 0) m->paintTexture = paint;
            r.materials = {m};
            if (i == 42 || i == 117) n.Add<Outline>().width = 4;
        }
        Node& spray = scene.CreateNode("spray");
        auto& particles = spray.Add<ParticleSystem>();
        particles.startSpeed = 0;
        particles.shapeRadius = 2;
        particles.startLifetime = 1e6f;
        particles.Emit(300);

        Node& ui = scene.CreateNode("ui");
        ui.Add<UIRoot>();
        for (int i = 0; i < 10; ++i) {
            Node& panel = ui.AddChild("panel");
            auto& rect = panel.Add<RectTransform>();
            rect.anchoredPosition = {0, static_cast<float>(i) * 180 - 850};
            rect.size = {900, 140};
            auto& image = panel.Add<Image>();
            image.color = {0.1f, 0.1f, 0.1f, 0.5f};
            image.fillMethod = i % 2 ? Image::FillMethod::Radial360 : Image::FillMethod::None;
            image.fillAmount = 0.7f;
            Node& label = panel.AddChild("label");
            label.Add<RectTransform>().size = {900, 140};
            auto& text = label.Add<Text>();
            text.text = "Coins " + std::to_string(1000 + i * 37) + "   Likes 12.4K";
            text.fontSize = 56;
        }
    }
};

// How a frame treats the workshop's still part: drawn from the kept picture, the picture drawn again
// every frame (something in it moves each time), or no picture kept at all.
enum class Still { Kept, Rebuilt, Off };

void WorkshopFrame(benchmark::State& state, Still still) {
    Bench& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    gl.renderer->samples = static_cast<int>(state.range(0));
    gl.renderer->keepStill = still != Still::Off;
    Workshop w;
    // The unpainted pieces, nudged one a frame in turn: each stays put long enough to be kept again.
    std::vector<Node*> pieces;
    for (int i = 0; i < kMeshes; ++i)
        if (i % 4 != 0) pieces.push_back(w.scene.Find("piece" + std::to_string(i)));
    size_t next = 0;
    int rebuilt = 0;
    const auto frame = [&] {
        w.paint->MarkDirty();  // a paint stroke every frame, as while painting
        if (still == Still::Rebuilt) {
            Node& piece = *pieces[next++ % pieces.size()];
            piece.SetPosition(piece.position() + Vec3(next % 2 ? 0.01f : -0.01f, 0, 0));
        }
        gl.renderer->RenderFrame(w.scene);
        gl.renderer->Finish();
        rebuilt += gl.renderer->lastFrame().stillRebuilt;
    };
    for (int i = 0; i < 10; ++i) frame();
    rebuilt = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["rebuilt"] = static_cast<double>(rebuilt) / static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["allocs/frame"] = bench::AllocationsPerCall(20, frame);
    state.counters["draws"] = gl.renderer->lastFrame().meshDraws;
    gl.renderer->keepStill = true;
}
void BM_WorkshopFrame(benchmark::State& state) { WorkshopFrame(state, Still::Kept); }
void BM_WorkshopFrameStillRebuilt(benchmark::State& state) { WorkshopFrame(state, Still::Rebuilt); }
void BM_WorkshopFrameNothingKept(benchmark::State& state) { WorkshopFrame(state, Still::Off); }
BENCHMARK(BM_WorkshopFrame)->Arg(4)->Arg(1)->ArgName("samples")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkshopFrameStillRebuilt)->Arg(4)->Arg(1)->ArgName("samples")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkshopFrameNothingKept)->Arg(4)->Arg(1)->ArgName("samples")->Unit(benchmark::kMillisecond)->UseRealTime();

// A box of 24 vertices, as chips are.
MeshRef Box(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->submeshes.emplace_back();
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3 n : normals) {
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::cross(Vec3(0, 1, 0), n);
        const Vec3 v = glm::cross(n, u);
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        for (const Vec2 c : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
            mesh->positions.push_back((n + u * (c.x * 2 - 1) + v * (c.y * 2 - 1)) * size * 0.5f);
            mesh->normals.push_back(n);
        }
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh->submeshes[0].push_back(base + i);
    }
    return mesh;
}

void BM_ChipsFrame(benchmark::State& state) {
    Bench& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    gl.renderer->samples = 1;
    Scene scene;
    scene.screen() = {kDefaultWindowWidth, kDefaultWindowHeight};
    scene.CreateNode("camera").Add<Camera>().node().SetPosition({0, 0, -10});
    constexpr int kKinds = 4, kChips = 240;
    MeshRef meshes[kKinds];
    MaterialRef materials[kKinds];
    for (int k = 0; k < kKinds; ++k) {
        meshes[k] = Box(Vec3(0.2f + 0.05f * static_cast<float>(k)));
        materials[k] = std::make_shared<Material>();
        materials[k]->color = {0.6f + 0.1f * static_cast<float>(k), 0.45f, 0.3f, 1};
    }
    std::vector<Node*> chips;
    for (int i = 0; i < kChips; ++i) {
        Node& n = scene.CreateNode("chip");
        n.SetPosition({static_cast<float>(i % 16) * 0.5f - 4, static_cast<float>(i / 16) * 0.5f - 4, 0});
        auto& r = n.Add<MeshRenderer>();
        r.mesh = meshes[i % kKinds];
        r.materials = {materials[i % kKinds]};
        chips.push_back(&n);
    }
    float turn = 0;
    const auto frame = [&] {
        turn += 3;
        for (Node* chip : chips) chip->SetLocalEulerAngles({turn, turn * 0.5f, 0});  // chips tumble as they fly
        gl.renderer->RenderFrame(scene);
        gl.renderer->Finish();
    };
    for (int i = 0; i < 10; ++i) frame();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] = bench::AllocationsPerCall(20, frame);
    state.counters["draws"] = gl.renderer->lastFrame().meshDraws;
}
BENCHMARK(BM_ChipsFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the album photographs into: 800 x 800 with a 24-bit depth buffer.
std::shared_ptr<Texture> PhotoTarget() {
    auto photo = std::make_shared<Texture>(800, 800);
    photo->depthBits = 24;
    return photo;
}

void BM_Photo(benchmark::State& state) {
    Bench& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Workshop w;
    w.scene.SetRenderer(gl.renderer.get());
    const auto photo = PhotoTarget();
    for (auto _ : state) w.camera.RenderToTexture(photo);
}
BENCHMARK(BM_Photo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writing that photo as PNG, as the album does once a level.
void BM_SavePhoto(benchmark::State& state) {
    Bench& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    Workshop w;
    w.scene.SetRenderer(gl.renderer.get());
    const auto photo = PhotoTarget();
    w.camera.RenderToTexture(photo);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "chiselry-bench-photo.png";
    for (auto _ : state)
        if (!SavePng(path, *photo)) state.SkipWithError("cannot write the photo");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SavePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own photo: the bot plays a fixed seed in the real workshop up to the photo of the given level
// (1: a wooden statue; 3: carved, sprayed and painted), which is then taken again and again. The bands,
// the grain, the paint textures and the resolve or the smoothing are all the game's. Also: heap
// allocations a photo, the smoothing alone, and the PNG's writing.
struct PlayedToPhoto {
    std::filesystem::path dataDir;
    std::unique_ptr<Game> game;
    Camera* camera = nullptr;

    explicit PlayedToPhoto(int level)
        : dataDir(std::filesystem::temp_directory_path() / ("chiselry-bench-photo-" + std::to_string(level))) {
        GameSettings settings;
        settings.headless = true;
        settings.autoplay = true;
        settings.seed = 1;
        settings.dataDir = dataDir;
        settings.assetsDir = CHISELRY_ASSETS_DIR;
        std::string error;
        game = Game::Create(settings, Gl().renderer.get(), error);
        if (!game) return;
        for (int frame = 0; frame < 60 * 60 * 10 * level && game->photos().size() < static_cast<size_t>(level); ++frame)
            if (!game->Step(1 / 60.0f)) break;
        if (game->photos().size() == static_cast<size_t>(level)) camera = game->workshop().engine->photoCamera.get();
    }
    ~PlayedToPhoto() {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

void BM_GamePhoto(benchmark::State& state) {
    if (!Gl().renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    PlayedToPhoto played(static_cast<int>(state.range(0)));
    if (!played.camera) {
        state.SkipWithError("the bot did not reach the photo");
        return;
    }
    const auto photo = PhotoTarget();
    for (auto _ : state) played.camera->RenderToTexture(photo);
    state.counters["allocs"] = bench::AllocationsPerCall(2, [&] { played.camera->RenderToTexture(photo); });
    const auto msEach = [](int times, auto&& step) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < times; ++i) step();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / times;
    };
    // The smoothing of a photo drawn at one sample, on its own (the photo above already had it once).
    Texture smoothed = *photo;
    state.counters["smooth ms"] = msEach(5, [&] { SmoothEdges(smoothed); });
    const std::filesystem::path path = played.dataDir / "again.png";
    state.counters["save ms"] = msEach(5, [&] { (void)SavePng(path, *photo); });
    state.counters["png bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_GamePhoto)->Arg(1)->Arg(3)->ArgName("level")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

}  // namespace
}  // namespace chiselry
