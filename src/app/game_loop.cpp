#include "app/game_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/gl_renderer.h"
#include "platform/camera.h"  // gl_renderer.h holds a Ref<Camera>, which needs the whole class
#include "app/window.h"
#include "platform/log.h"

namespace chiselry {
namespace {

constexpr float kFixedDt = 1 / 60.0f;
constexpr float kLongestDt = 1 / 20.0f;  // a hitch (a dragged window, a slow disk) is not a leap in game time
constexpr int kAwayWaitMilliseconds = 100;

// The game time of each frame: fixed when headless, else the wall time since the last frame.
class FrameClock {
public:
    explicit FrameClock(bool fixed) : fixed_(fixed) {}
    float Tick() {
        const auto now = std::chrono::steady_clock::now();
        const float measured = started_ ? std::chrono::duration<float>(now - last_).count() : kFixedDt;
        last_ = now;
        started_ = true;
        return fixed_ ? kFixedDt : std::clamp(measured, 0.0f, kLongestDt);
    }
    // The time away is no frame's: the next one starts afresh.
    void Restart() { started_ = false; }

private:
    bool fixed_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

const char* EndName(Game::End end) {
    switch (end) {
        case Game::End::Running: return "running";
        case Game::End::Quit: return "quit";
        case Game::End::LevelsPlayed: return "levels played";
        case Game::End::FramesRun: return "frames run";
        case Game::End::Stuck: return "bot stuck";
    }
    return "?";
}

}  // namespace

int RunGame(GameSettings settings, GlContext& context, GlRenderer& renderer) {
    settings.headless = context.headless();
    settings.screen = context.drawableSize();
    if (settings.headless && !settings.autoplay && settings.frames == 0) settings.frames = kHeadlessFrames;
    if (!settings.headless) settings.drawEvery = 1;  // a window shows every frame
    renderer.toWindow = !settings.headless;
    std::string error;
    const std::unique_ptr<Game> game = Game::Create(settings, &renderer, error);
    if (!game) {
        std::fprintf(stderr, "chiselry: %s\n", error.c_str());
        return 1;
    }
    std::printf("Chiselry %s%s, seed %llu, data in %s\n", settings.headless ? "headless" : "in a window",
                settings.autoplay ? " with the bot playing" : "", static_cast<unsigned long long>(game->seed()),
                settings.dataDir.c_str());
    std::fflush(stdout);
    Log::SetGameClock(&game->scene().clock().time);
    struct ClockOff {
        ~ClockOff() { Log::SetGameClock(nullptr); }
    } clockOff;  // the game and its clock go when this returns

    const auto wallStart = std::chrono::steady_clock::now();
    FrameClock clock(settings.headless);
    bool away = false;
    for (;;) {
        if (!context.PumpEvents(game->scene())) {  // window closed, Escape, or a signal
            game->Quit();
            break;
        }
        // Minimised or out of focus: game time and sound wait. A headless run has nobody to wait for.
        if (const bool nowAway = !settings.headless && context.away(); nowAway != away) {
            away = nowAway;
            game->SetAway(away);
            Log::Info(away ? "Paused: the window is away" : "Resumed");
            clock.Restart();
        }
        if (away) {
            context.WaitForEvent(kAwayWaitMilliseconds);
            continue;
        }
        if (!game->Step(clock.Tick())) break;  // the bot's finger, then logic and drawing of one frame
        context.Present();                     // in a window, also holds the loop to 60 frames a second
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    int code = game->end() == Game::End::Stuck ? 2 : 0;
    std::printf("Run over (%s): %d level%s sold in %.1f s of game time, %llu frames, %.1f s of wall time\n",
                EndName(game->end()), game->sales(), game->sales() == 1 ? "" : "s", game->scene().clock().time,
                static_cast<unsigned long long>(game->scene().clock().frameCount), wall);
    for (const auto& photo : game->photos()) std::printf("Photo: %s\n", photo.c_str());
    if (game->wroteAnalytics()) std::printf("Analytics: %s\n", game->analyticsPath().c_str());
    if (!settings.screenshot.empty()) {
        game->DrawCurrentFrame();
        if (renderer.SaveScreenshot(settings.screenshot)) {
            std::printf("Screenshot: %s\n", settings.screenshot.c_str());
        } else {
            std::fprintf(stderr, "chiselry: could not write the screenshot %s (see the log)\n", settings.screenshot.c_str());
            code = code ? code : 1;
        }
    }
    std::fflush(stdout);
    return code;
}

}  // namespace chiselry
