#pragma once
// An offscreen colour + depth/stencil target. Drawing goes into a multisampled buffer, which Resolve()
// turns into a plain colour texture that can be read back or copied to the window; with one sample the
// drawing lands in that texture directly.

#include <epoxy/gl.h>

#include <cstdint>

namespace chiselry {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)makes the buffers when the size or format changes. depthBits 16 gives a 16-bit depth buffer,
    // anything else 24 bits; both with an 8-bit stencil for outlines.
    void Ensure(int width, int height, int samples, int depthBits);
    void BindForDrawing() const;
    void Resolve() const;
    // RGBA8, rows bottom to top, from the resolved colour: all of them, or the first `rows`.
    void ReadPixels(uint8_t* out) const { ReadPixels(out, height_); }
    void ReadPixels(uint8_t* out, int rows) const;
    void BlitToWindow(int windowWidth, int windowHeight) const;
    // Frees the buffers (a photo's, between photos); the next Ensure makes them again.
    void Release();

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // As made: no more than the driver gives.
    [[nodiscard]] int samples() const { return samples_; }

private:
    int width_ = 0, height_ = 0, samples_ = 0, depthBits_ = 0;
    GLuint drawFbo_ = 0, colourBuffer_ = 0, depthBuffer_ = 0;
    GLuint resolveFbo_ = 0, resolveColour_ = 0;
};

}  // namespace chiselry
