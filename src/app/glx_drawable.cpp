#include "app/glx_drawable.h"

// Kept apart: Xlib's macros (None, Bool, Status, ...) would leak into everything that includes it.
#include <epoxy/glx.h>

namespace chiselry {

std::optional<glm::ivec2> CurrentGlxDrawableSize() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = display ? glXGetCurrentDrawable() : 0;
    if (!drawable) return std::nullopt;
    unsigned width = 0, height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    if (width == 0 || height == 0) return std::nullopt;
    return glm::ivec2(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace chiselry
