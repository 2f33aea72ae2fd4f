// The shipped pieces: loading every one of them, as a start does, and the first frame of the largest
// piece (the one with the most geometry), from making the game to the frame drawn offscreen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "alloc_counter.h"
#include "app/game_session.h"
#include "app/gl_renderer.h"
#include "app/window.h"
#include "content/model_loader.h"
#include "platform/camera.h"

namespace chiselry {
namespace {

namespace fs = std::filesystem;

void BM_LoadEveryPiece(benchmark::State& state) {
    size_t pieces = 0;
    for (auto _ : state) {
        ModelTemplateList list = LoadAllModelTemplates(CHISELRY_ASSETS_DIR);
        if (!list.errors.empty()) state.SkipWithError(list.errors.front().c_str());
        pieces = list.models.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["allocations"] = bench::AllocationsPerCall(1, [] { (void)LoadAllModelTemplates(CHISELRY_ASSETS_DIR); });
}
BENCHMARK(BM_LoadEveryPiece)->Unit(benchmark::kMillisecond);

// The piece folder whose geometry buffers are the largest.
fs::path LargestPiece() {
    fs::path largest;
    uintmax_t most = 0;
    for (const fs::directory_entry& piece : fs::directory_iterator(fs::path(CHISELRY_ASSETS_DIR) / "models")) {
        if (!piece.is_directory()) continue;
        uintmax_t bytes = 0;
        for (const fs::directory_entry& file : fs::directory_iterator(piece.path()))
            if (file.path().extension() == ".bin") bytes += file.file_size();
        if (bytes > most) most = bytes, largest = piece.path();
    }
    return largest;
}

// An assets folder holding only that piece (and the sounds), so its level is the first.
struct OnePieceAssets {
    fs::path root;
    explicit OnePieceAssets(const fs::path& piece) {
        std::string name = (fs::temp_directory_path() / "chiselry-piece-XXXXXX").string();
        if (!mkdtemp(name.data())) return;
        root = name;
        fs::create_directories(root / "models");
        fs::create_directory_symlink(piece, root / "models" / piece.filename());
        fs::create_directory_symlink(fs::path(CHISELRY_ASSETS_DIR) / "sounds", root / "sounds");
    }
    ~OnePieceAssets() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

void BM_LargestPieceFirstFrame(benchmark::State& state) {
    const std::unique_ptr<GlContext> context = CreateContext(true);
    const std::unique_ptr<GlRenderer> renderer = context ? GlRenderer::Create() : nullptr;
    if (!renderer) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    const fs::path piece = LargestPiece();
    OnePieceAssets assets(piece);
    int run = 0;
    for (auto _ : state) {
        GameSettings settings;
        settings.headless = true;
        settings.seed = 1;
        settings.assetsDir = assets.root;
        settings.dataDir = assets.root / ("data-" + std::to_string(run++));
        settings.screen = context->drawableSize();
        std::string error;
        std::unique_ptr<Game> game = Game::Create(settings, renderer.get(), error);
        if (!game) {
            state.SkipWithError(error.c_str());
            return;
        }
        game->Step(1 / 60.0f);
        game->DrawCurrentFrame();
        renderer->Finish();
        state.PauseTiming();
        game.reset();  // the teardown is not the first frame's
        state.ResumeTiming();
    }
    state.SetLabel(piece.filename().string());
}
BENCHMARK(BM_LargestPieceFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace chiselry
