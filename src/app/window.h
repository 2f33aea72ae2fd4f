#pragma once
// The GL context the game draws into: a desktop window, or SDL2's offscreen driver (EGL and Mesa, no
// window) for headless runs and CI, where frames are still really drawn. The pointer is the mouse, or on a
// touch screen the first finger down (SDL's mouse events made from touches are left out, so a tap counts
// once).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/math.h"

struct SDL_Window;

namespace chiselry {

class Scene;

inline constexpr int kDefaultWindowWidth = 540;
inline constexpr int kDefaultWindowHeight = 960;

class GlContext {
public:
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    [[nodiscard]] bool headless() const { return headless_; }
    // Whether the GL context exists yet (see CreateContext's glOnFirstDraw).
    [[nodiscard]] bool hasGl() const { return context_ != nullptr; }
    // Makes the GL context current, creating it first when it was put off; false (logged once) when it
    // cannot be had.
    [[nodiscard]] bool EnsureGl();
    void MakeCurrent();
    // The size of the default framebuffer in pixels (the window's drawable, which differs from its
    // size in points on high-density displays).
    [[nodiscard]] glm::ivec2 drawableSize() const;

    // Handles window events: the pointer goes to the scene's input (pixels, origin bottom-left), the
    // drawable size becomes the scene's screen size, F11 toggles full screen. False once the player asked to
    // quit (Escape or closing the window).
    [[nodiscard]] bool PumpEvents(Scene& scene);
    // The window is minimised, hidden or has lost the focus (and neither got it back nor been clicked or
    // touched since): the game should wait.
    [[nodiscard]] bool away() const { return minimised_ || unfocused_; }
    // Sleeps until the next event or at most `milliseconds`, for a loop that is waiting for the player.
    void WaitForEvent(int milliseconds);
    // Shows the frame just rendered and, in a window, holds the loop to 60 frames a second.
    void Present();
    // Full screen through the window manager; where none carries it out (bare X), the window drops its
    // border and covers the display instead.
    void ToggleFullscreen();

private:
    friend std::unique_ptr<GlContext> CreateContext(bool headless, int width, int height, bool glOnFirstDraw);
    GlContext() = default;
    bool Open(bool offscreen);
    void FeedPointer(Scene& scene, bool down, int x, int y);
    void FeedFinger(Scene& scene, bool down, float x, float y);
    void LetGo(Scene& scene);
    void CheckFullscreen();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool headless_ = false;
    glm::ivec2 size_{0, 0};  // asked for
    bool failed_ = false;    // a put-off context could not be made
    bool pointerDown_ = false;
    Vec2 lastPointer_{0, 0};  // pixels, as last given to the scene
    bool fingerDown_ = false;
    int64_t finger_ = 0;  // the finger that is the pointer while fingerDown_
    bool minimised_ = false;
    bool unfocused_ = false;
    bool vsync_ = false;  // swaps wait for a 60 Hz display, so no limiter is needed
    std::chrono::steady_clock::time_point nextFrame_{};
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;  // where the window was before full screen
    std::optional<std::chrono::steady_clock::time_point> checkFullscreenAt_;
    bool coverWindow_ = false;  // full screen is the borderless stand-in
};

// A window of the given size, or with `headless` (or when no display can be opened) an offscreen context of
// that size. The context is current on return. Nullptr, with the reason logged, when no GL 3.3 context can
// be had at all. With `glOnFirstDraw` an offscreen context is only made by the first EnsureGl: the driver
// costs a run that never draws some hundred megabytes.
[[nodiscard]] std::unique_ptr<GlContext> CreateContext(bool headless, int width = kDefaultWindowWidth,
                                                       int height = kDefaultWindowHeight, bool glOnFirstDraw = false);

}  // namespace chiselry
