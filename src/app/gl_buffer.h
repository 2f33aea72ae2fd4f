#pragma once
// Vertex data that changes every frame goes into buffers that keep their storage: a software driver
// allocates afresh for every re-specified buffer (glBufferData), and writes into one it has by copying.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace chiselry {

// Writes `bytes` into the buffer bound at `target`, growing its storage (`capacity` bytes, doubling so a
// growing scene reallocates rarely) only when they do not fit.
inline void WriteBuffer(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    if (bytes > capacity) {
        capacity = std::max(bytes, 2 * capacity);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace chiselry
