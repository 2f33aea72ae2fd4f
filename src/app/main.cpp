// chiselry: the game's executable. Reads the command line, finds the assets and the player's data folder,
// opens a window (or an offscreen context) with the renderer, and hands them to the game loop.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/assets_dir.h"
#include "app/bench_run.h"
#include "app/cli_options.h"
#include "app/data_dir.h"
#include "app/game_loop.h"
#include "app/gl_renderer.h"
#include "platform/camera.h"  // gl_renderer.h holds a Ref<Camera>, which needs the whole class
#include "app/run_log.h"
#include "app/validate_pieces.h"
#include "app/window.h"

using namespace chiselry;

namespace {

// Set once, before anything allocates: the GL driver frees megabytes of textures and buffers at every
// photo. One arena, because the driver's threads allocate little and would each keep an arena of their
// own. Fixed thresholds, because glibc otherwise raises the mmap threshold to the largest block freed, after
// which such blocks come from the heap and stay there; and free memory at the heap's top goes back sooner.
void SetAllocatorPolicy() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

}  // namespace

#ifndef CHISELRY_VERSION
#define CHISELRY_VERSION "unknown"
#endif

int main(int argc, char** argv) {
    SetAllocatorPolicy();
    const auto programStart = std::chrono::steady_clock::now();
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    const CliOptions& options = *parsed.options;

    std::string error;
    const std::filesystem::path assets = FindAssetsDir(options.assets, error);
    if (assets.empty()) {
        std::fprintf(stderr, "chiselry: %s\n", error.c_str());
        return 1;
    }
    if (options.command == CliOptions::Command::Validate) return RunValidate(assets);

    GameSettings settings;
    settings.autoplay = options.autoplay;
    settings.levels = options.levels;
    settings.frames = options.frames;
    settings.drawEvery = options.drawEvery;
    // Chosen here, so the log's header can name it.
    settings.seed = options.seed ? *options.seed : FreshSeed();
    settings.music = !options.noMusic;
    settings.sound = !options.noSound;
    settings.assetsDir = assets;
    settings.screenshot = options.screenshot;
    // The bench plays in a folder of its own unless it is given one.
    if (!options.bench || !options.dataDir.empty()) settings.dataDir = ResolveDataDir(options.dataDir);
    const RunHeader header{.version = CHISELRY_VERSION, .seed = *settings.seed, .options = options.commandLine,
                           .started = std::time(nullptr)};
    const RunLog log(settings.dataDir.empty() ? std::filesystem::path() : settings.dataDir / "chiselry.log", header);

    const bool headless = options.headless || options.bench;
    // Offscreen, the GL context waits for the first draw: a run that draws nothing never pays for the driver.
    const std::unique_ptr<GlContext> context = CreateContext(headless, kDefaultWindowWidth, kDefaultWindowHeight, true);
    if (!context) {
        std::fprintf(stderr, "chiselry: no OpenGL 3.3 context, in a window or offscreen (see the errors above)\n");
        return 1;
    }
    const std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(context.get());
    if (!renderer) {
        std::fprintf(stderr, "chiselry: the renderer could not start (see the errors above)\n");
        return 1;
    }
    if (!headless && context->headless()) std::printf("No display: running headless\n");

    return options.bench ? RunBench(settings, *context, *renderer, programStart) : RunGame(settings, *context, *renderer);
}
