#include "app/bench_run.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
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
constexpr int kLogicFrames = 1800;        // of carving, logic only: about a level's worth of strikes
constexpr int kDrawnFrames = 240;         // of carving, drawn offscreen
constexpr int kLevels = 10;               // of the headless game without drawing

double Ms(WallClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Spread {
    double mean = 0, p99 = 0, max = 0;
    size_t count = 0;
};

Spread SpreadOf(std::vector<double> ms) {
    Spread s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    s.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    s.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    s.max = ms.back();
    s.count = ms.size();
    return s;
}

// The elements left to carve, or -1 while nothing is being carved.
int ElementsLeft(const Game& game) {
    const GameEngine* engine = game.workshop().engine.get();
    if (!engine || engine->CurrentGameplay().gameplayType != GameplayType::Sculpting) return -1;
    const Ref<SculptureModel> model = engine->SculptedModel();
    if (!model) return -1;
    static std::vector<SingleElement*> elements;
    elements.clear();
    model->node().GetAllInChildren(elements);
    return elements.empty() ? -1 : static_cast<int>(elements.size());
}

// The heap the game holds now, in bytes: what malloc has handed out and not had back.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The peak RSS, in MB, of a plain `--headless --autoplay --levels N` run of this program in a process of
// its own: this one has drawn its first frame, whose buffers and shaders the driver keeps. Negative when the
// run fails.
double PlainRunPeakRssMb(const GameSettings& settings, const std::filesystem::path& dataDir) {
    std::vector<std::string> args = {"chiselry", "--headless", "--autoplay", "--levels", std::to_string(kLevels),
                                     "--data-dir", dataDir.string()};
    if (settings.seed) args.insert(args.end(), {"--seed", std::to_string(*settings.seed)});
    if (!settings.assetsDir.empty()) args.insert(args.end(), {"--assets", settings.assetsDir.string()});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) return -1;
    // Its high-water mark, read until it ends: the kernel's count for a spawned child starts from this
    // process's own, which it shared until its exec.
    const std::string statusFile = "/proc/" + std::to_string(child) + "/status";
    double peakKb = 0;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (FILE* file = std::fopen(statusFile.c_str(), "r")) {
            char line[256];
            double kb = 0;
            while (std::fgets(line, sizeof line, file))
                if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) peakKb = std::max(peakKb, kb);
            std::fclose(file);
        }
        usleep(20'000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peakKb <= 0) return -1;
    return peakKb / 1024.0;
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

void Row(const char* figure, const std::string& now, const char* goal, bool met) {
    std::printf("| %-44s | %-22s | %-16s | %-4s |\n", figure, now.c_str(), goal, met ? "met" : "not");
}

std::string Format(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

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
    settings.frames = 0;
    settings.screen = context.drawableSize();
    renderer.toWindow = !context.headless();
    const std::filesystem::path dataDir = settings.dataDir;

    // 1. Ten levels headless as `--headless --autoplay` plays them: no view drawn, only the photos. The
    // first frame is drawn, for the time to it.
    double firstFrame = 0, framesPerSecond = 0, rssWithFirstFrame = 0;
    size_t heapPeak = 0;
    {
        settings.levels = kLevels;
        settings.drawEvery = 0;
        settings.dataDir = dataDir / "levels";
        std::string error;
        const std::unique_ptr<Game> game = Game::Create(settings, &renderer, error);
        if (!game) {
            std::fprintf(stderr, "chiselry: %s\n", error.c_str());
            return 1;
        }
        (void)context.PumpEvents(game->scene());
        game->SetDrawEvery(0);
        game->Step(kDt);
        game->DrawCurrentFrame();
        renderer.Finish();
        firstFrame = Ms(WallClock::now() - programStart);
        game->SetDrawEvery(0);
        const auto start = WallClock::now();
        WallClock::duration sampling{};  // reading the heap walks malloc's bins: not the game's time
        uint64_t frames = 0;
        while (frames < static_cast<uint64_t>(kMaxFrames) * kLevels && context.PumpEvents(game->scene())) {
            const bool goesOn = game->Step(kDt);
            if (++frames % 16 == 0) {
                const auto before = WallClock::now();
                heapPeak = std::max(heapPeak, HeapInUse());
                sampling += WallClock::now() - before;
            }
            if (!goesOn) break;
        }
        framesPerSecond = static_cast<double>(frames) / std::chrono::duration<double>(WallClock::now() - start - sampling).count();
        rssWithFirstFrame = PeakRssMb();
        if (game->end() == Game::End::Stuck) return 2;
    }
    const double rssWithoutDrawing = PlainRunPeakRssMb(settings, dataDir / "plain");

    // 1b. The same ten levels with no renderer at all, so no GL driver allocates: the growth of the heap
    // over what it held before is the game's own (its photos stay blank).
    size_t ownHeapPeak = 0;
    {
        settings.levels = kLevels;
        settings.dataDir = dataDir / "levels-without-driver";
        const size_t before = HeapInUse();
        std::string error;
        const std::unique_ptr<Game> game = Game::Create(settings, nullptr, error);
        if (!game) {
            std::fprintf(stderr, "chiselry: %s\n", error.c_str());
            return 1;
        }
        for (uint64_t frames = 0; frames < static_cast<uint64_t>(kMaxFrames) * kLevels; ++frames) {
            const bool goesOn = game->Step(kDt);
            if (frames % 16 == 0) ownHeapPeak = std::max(ownHeapPeak, HeapInUse() - std::min(before, HeapInUse()));
            if (!goesOn) break;
        }
        if (game->end() == Game::End::Stuck) return 2;
    }

    // 2. Carving frames of a fresh game: logic only, with the strikes among them, then drawn.
    settings.levels = 0;
    settings.dataDir = dataDir / "carving";
    std::string error;
    const std::unique_ptr<Game> game = Game::Create(settings, &renderer, error);
    if (!game) {
        std::fprintf(stderr, "chiselry: %s\n", error.c_str());
        return 1;
    }
    Scene& scene = game->scene();
    std::vector<double> logic, strikes, drawn, rebuilt;  // rebuilt: drawn frames that drew the still part again
    logic.reserve(kLogicFrames);
    drawn.reserve(kDrawnFrames);
    int left = ElementsLeft(*game);
    bool afterStrike = false;
    for (int frame = 0; frame < kMaxFrames && drawn.size() < kDrawnFrames; ++frame) {
        if (!context.PumpEvents(scene)) break;
        const bool sample = left >= 0;
        const bool draw = logic.size() >= kLogicFrames;
        game->SetDrawEvery(draw ? 1 : 0);
        const auto t0 = WallClock::now();
        const bool goesOn = game->Step(kDt);
        if (draw) renderer.Finish();
        const double ms = Ms(WallClock::now() - t0);
        const int nowLeft = ElementsLeft(*game);
        const bool struck = sample && nowLeft >= 0 && nowLeft < left;
        if (sample) (draw ? drawn : logic).push_back(ms);
        if (sample && draw && renderer.lastFrame().stillRebuilt) rebuilt.push_back(ms);
        if (sample && !draw && (struck || afterStrike)) strikes.push_back(ms);
        afterStrike = struck;
        left = nowLeft;
        if (!goesOn) break;
        context.Present();
    }

    const Spread carving = SpreadOf(logic), strike = SpreadOf(strikes), offscreen = SpreadOf(drawn);
    std::printf("\nFigures of this run (%dx%d%s), one core:\n", settings.screen.x, settings.screen.y,
                renderer.softwareRasteriser() ? ", software rasteriser" : "");
    std::printf("| %-44s | %-22s | %-16s | %-4s |\n", "figure", "now", "goal", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(24, '-').c_str(), std::string(18, '-').c_str(),
                std::string(6, '-').c_str());
    Row("carving frame, game logic, mean / p99", Format("%.3f / %.3f ms", carving.mean, carving.p99), "<= 0.33 / 1 ms",
        carving.count > 0 && carving.mean <= 0.33 && carving.p99 <= 1);
    Row("strike frame and the frame after it, p99", Format("%.3f ms (%.0f frames)", strike.p99, static_cast<double>(strike.count)),
        "<= 1 ms", strike.count > 0 && strike.p99 <= 1);
    Row("headless game, frames per second, 10 levels", Format("%.0f", framesPerSecond), ">= 10,000", framesPerSecond >= 10000);
    Row("time to first frame", Format("%.0f ms", firstFrame), "<= 300 ms", firstFrame <= 300);
    Row("offscreen frame, mean", Format("%.1f ms", offscreen.mean), "<= 16.7 ms", offscreen.count > 0 && offscreen.mean <= 16.7);
    std::printf("(%zu of the %zu drew the still part again, mean %.1f ms)\n", rebuilt.size(), offscreen.count, SpreadOf(rebuilt).mean);
    Row("game's own heap at its peak, 10 levels", Format("%.1f MB", static_cast<double>(ownHeapPeak) / (1024.0 * 1024.0)), "<= 32 MB",
        ownHeapPeak <= 32u * 1024 * 1024);
    std::printf("(the heap at its peak with the GL driver's, photos drawn: %.1f MB)\n", static_cast<double>(heapPeak) / (1024.0 * 1024.0));
    Row("peak RSS, headless without drawing", rssWithoutDrawing < 0 ? std::string("run failed") : Format("%.1f MB", rssWithoutDrawing),
        "< 150 MB", rssWithoutDrawing >= 0 && rssWithoutDrawing < 150);
    std::printf("(a plain headless run of its own; this one, which also drew its first frame: %.1f MB)\n", rssWithFirstFrame);
    std::printf("(heap calls per frame, the aiming ray, the slicer and routines: bench/run-benchmarks)\n");
    std::printf("peak RSS with offscreen drawing: %.1f MB\n", PeakRssMb());
    std::fflush(stdout);
    return game->end() == Game::End::Stuck ? 2 : 0;
}

}  // namespace chiselry
