#include "app/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <thread>

#include "app/glx_drawable.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace chiselry {
namespace {

constexpr std::chrono::nanoseconds kFramePeriod{16'666'667};
// How long a window manager has to carry out a full-screen request before the window covers the display
// by itself.
constexpr std::chrono::milliseconds kFullscreenGrace{400};

// The video subsystem with the given driver (nullptr: SDL's own choice). An override so a stray
// SDL_VIDEODRIVER in the environment cannot turn a headless run into a windowed one.
bool InitVideo(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void RequestCoreProfile() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own multisampled target and copies the result out, so the window's
    // framebuffer needs neither depth nor stencil.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

std::unique_ptr<GlContext> CreateContext(bool headless, int width, int height, bool glOnFirstDraw) {
    std::unique_ptr<GlContext> ctx(new GlContext());
    bool offscreen = headless;
    if (!offscreen) {
        if (!InitVideo(nullptr)) {
            Log::Info(std::string("No display (") + SDL_GetError() + "), running offscreen");
            offscreen = true;
        } else if (const std::string driver = SDL_GetCurrentVideoDriver(); driver == "offscreen" || driver == "dummy") {
            // SDL falls back on these by itself when it finds no display; say so, and run as headless does.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            Log::Info("No display, running offscreen");
            offscreen = true;
        }
    }
    if (offscreen && !InitVideo("offscreen")) {
        Log::Error(std::string("Cannot start SDL's offscreen video driver: ") + SDL_GetError());
        return nullptr;
    }
    ctx->headless_ = offscreen;
    ctx->size_ = {width, height};
    if (offscreen && glOnFirstDraw) return ctx;
    if (!ctx->Open(offscreen)) return nullptr;
    return ctx;
}

bool GlContext::EnsureGl() {
    if (context_) {
        MakeCurrent();
        return true;
    }
    if (failed_) return false;
    failed_ = !Open(true);
    return !failed_;
}

void GlContext::MakeCurrent() {
    if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

bool GlContext::Open(bool offscreen) {
    for (;;) {
        RequestCoreProfile();
        Uint32 flags = SDL_WINDOW_OPENGL;
        flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window_ = SDL_CreateWindow("Chiselry", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size_.x, size_.y, flags);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        const std::string why = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (offscreen) {
            Log::Error("Cannot create an OpenGL 3.3 core context offscreen: " + why);
            return false;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Log::Info("Cannot open a window with OpenGL 3.3 (" + why + "), running offscreen");
        offscreen = true;
        if (!InitVideo("offscreen")) {
            Log::Error(std::string("Cannot start SDL's offscreen video driver: ") + SDL_GetError());
            return false;
        }
    }
    headless_ = offscreen;

    if (epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10));
        return false;
    }
    if (!offscreen) {
        SDL_DisplayMode mode{};
        const bool sixtyHz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate >= 59 &&
                             mode.refresh_rate <= 61;
        vsync_ = sixtyHz && SDL_GL_SetSwapInterval(1) == 0;
        if (!vsync_) SDL_GL_SetSwapInterval(0);
    }
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + (offscreen ? ", offscreen" : ", in a window") +
              " (SDL video driver " + SDL_GetCurrentVideoDriver() + ")");
    return true;
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlContext::drawableSize() const {
    if (!window_) return size_;  // no GL yet: the size it will have
    // Only full screen can leave SDL with a size the window never took; asking X costs a round trip.
    if (!headless_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        if (const std::optional<glm::ivec2> real = CurrentGlxDrawableSize()) return *real;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

void GlContext::FeedPointer(Scene& scene, bool down, int x, int y) {
    // SDL reports points from the top-left; the scene wants drawable pixels from the bottom-left.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const glm::ivec2 d = drawableSize();
    const float sx = static_cast<float>(d.x) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(d.y) / static_cast<float>(std::max(wh, 1));
    lastPointer_ = {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(d.y) - (static_cast<float>(y) + 0.5f) * sy};
    scene.input().SetPointer(down, lastPointer_);
}

void GlContext::FeedFinger(Scene& scene, bool down, float x, float y) {
    // Fingers come as fractions of the window.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    FeedPointer(scene, down, static_cast<int>(x * static_cast<float>(ww)), static_cast<int>(y * static_cast<float>(wh)));
}

// A drag that leaves with the focus would otherwise stay held for good.
void GlContext::LetGo(Scene& scene) {
    if (!pointerDown_ && !fingerDown_) return;
    pointerDown_ = fingerDown_ = false;
    scene.input().SetPointer(false, lastPointer_);
}

bool GlContext::PumpEvents(Scene& scene) {
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepRunning = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) keepRunning = false;
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A click on the window is the player back, even where nobody hands the focus back (X
                // without a window manager).
                if (e.type == SDL_MOUSEBUTTONDOWN) unfocused_ = false;
                // SDL also reports each touch as a mouse event; the finger events below already count it.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !fingerDown_) {
                    pointerDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                    FeedPointer(scene, pointerDown_, e.button.x, e.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_) FeedPointer(scene, pointerDown_, e.motion.x, e.motion.y);
                break;
            case SDL_FINGERDOWN:
                // One finger is the pointer; a second one down meanwhile is not a second pointer.
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerDown_ || pointerDown_) break;
                unfocused_ = false;
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                FeedFinger(scene, true, e.tfinger.x, e.tfinger.y);
                break;
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (!fingerDown_ || e.tfinger.fingerId != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                fingerDown_ = e.type == SDL_FINGERMOTION;
                FeedFinger(scene, fingerDown_, e.tfinger.x, e.tfinger.y);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
                    default: break;
                }
                if (away()) LetGo(scene);
                break;
            default:
                break;
        }
    }
    CheckFullscreen();
    const glm::ivec2 d = drawableSize();
    if (d.x > 0 && d.y > 0) scene.screen() = {d.x, d.y};
    return keepRunning;
}

void GlContext::WaitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void GlContext::Present() {
    if (window_) SDL_GL_SwapWindow(window_);
    if (headless_ || vsync_) return;
    const auto now = std::chrono::steady_clock::now();
    // A frame that ran long restarts the beat rather than racing to catch up.
    nextFrame_ = now - nextFrame_ > kFramePeriod ? now + kFramePeriod : nextFrame_ + kFramePeriod;
    std::this_thread::sleep_until(nextFrame_);
}

void GlContext::ToggleFullscreen() {
    if (headless_) return;
    if (coverWindow_) {  // back from the stand-in
        coverWindow_ = false;
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        return;
    }
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        checkFullscreenAt_ = std::chrono::steady_clock::now() + kFullscreenGrace;
    }
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GlContext::CheckFullscreen() {
    if (!checkFullscreenAt_ || std::chrono::steady_clock::now() < *checkFullscreenAt_) return;
    checkFullscreenAt_.reset();
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return;
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    if (drawableSize() != glm::ivec2(windowed_.w, windowed_.h)) return;  // the window manager did it
    // Nobody took the request (X without a window manager): a borderless window over the display stands
    // in for full screen.
    Log::Info("Full screen without a window manager: covering the display with the window");
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    coverWindow_ = true;
}

}  // namespace chiselry
