#include "app/bench_run.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <system_error>
#include <vector>

#include "app/gl_renderer.h"
#include "platform/camera.h"  // gl_renderer.h holds a Ref<Camera>, which needs the whole class
#include "app/window.h"
#include "level/custom_gameplay.h"
#include "game/game_engine.h"
#include "level/sculpture_model.h"
#include "sculpting/single_element.h"

namespace chiselry {
namespace {

using WallClock = std::chrono::steady_clock;
constexpr float kDt = 1 / 60.0f;
constexpr int kMaxFrames = 60 * 60 * 10;  // ten minutes of game time: the bot has long since carved enough

double Ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double>& ms) {
    if (ms.empty()) {
        std::printf("%-34s no frames\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("%-34s mean %7.3f ms   p99 %7.3f ms   max %7.3f ms   (%zu frames)\n", what, mean, p99, ms.back(),
                ms.size());
}

bool Carving(const Game& game) {
    const GameEngine* engine = game.workshop().engine.get();
    if (!engine || engine->CurrentGameplay().gameplayType != GameplayType::Sculpting) return false;
    const Ref<SculptureModel> model = engine->SculptedModel();
    return model && model->node().GetInChildren<SingleElement>();
}

// A folder of its own under the system's temporary folder, removed when the bench ends.
struct TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        std::string name = (std::filesystem::temp_directory_path() / "chiselry-bench-XXXXXX").string();
        if (mkdtemp(name.data())) path = name;
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int RunBench(GameSettings settings, GlContext& context, GlRenderer& renderer, WallClock::time_point programStart) {
    TempDataDir temp;
    if (settings.dataDir.empty()) {
        if (temp.path.empty()) {
            std::fprintf(stderr, "chiselry: cannot make a temporary data folder for the bench\n");
            return 1;
        }
        settings.dataDir = temp.path;
    }
    settings.headless = true;
    settings.autoplay = true;
    settings.levels = 0;
    settings.frames = 0;
    settings.screen = context.drawableSize();
    std::string error;
    const std::unique_ptr<Game> game = Game::Create(settings, &renderer, error);
    if (!game) {
        std::fprintf(stderr, "chiselry: %s\n", error.c_str());
        return 1;
    }
    Scene& scene = game->scene();

    (void)context.PumpEvents(scene);
    game->Step(kDt);
    renderer.Finish();
    const double firstFrame = Ms(WallClock::now() - programStart);

    std::vector<double> logic, drawn;
    logic.reserve(kBenchFrames);
    drawn.reserve(kBenchFrames);
    for (int frame = 0; frame < kMaxFrames && drawn.size() < kBenchFrames; ++frame) {
        if (!context.PumpEvents(scene)) break;
        const bool sample = Carving(*game);
        const bool draw = logic.size() >= kBenchFrames;
        game->SetDrawEvery(draw ? 1 : 0);
        const auto t0 = WallClock::now();
        const bool goesOn = game->Step(kDt);
        if (draw) renderer.Finish();
        const auto t1 = WallClock::now();
        if (sample) (draw ? drawn : logic).push_back(Ms(t1 - t0));
        if (!goesOn) break;
        context.Present();
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Frame of the headless game while the bot carves (%dx%d%s):\n", settings.screen.x,
                settings.screen.y, renderer.softwareRasteriser() ? ", software rasteriser" : "");
    Report("  logic only", logic);
    Report("  logic and offscreen rendering", drawn);
    std::printf("  time to the first frame            %.1f ms\n", firstFrame);
    std::printf("  peak memory (max RSS)              %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    return game->end() == Game::End::Stuck ? 2 : 0;
}

}  // namespace chiselry
