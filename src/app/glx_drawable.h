#pragma once
// The size of the window the current GLX context draws to, as the X server has it. Under X without a
// window manager a full-screen request changes SDL's idea of the window's size but not the window, so
// this is the size to draw at. None when the context is not GLX (EGL, Wayland, offscreen).

#include <optional>

#include "platform/math.h"

namespace chiselry {

[[nodiscard]] std::optional<glm::ivec2> CurrentGlxDrawableSize();

}  // namespace chiselry
