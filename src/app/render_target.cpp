/*
 * Owns the framebuffers, renderbuffers and texture of an offscreen target and moves finished
 * frames out of it. Ensure must come before drawing; after BindForDrawing and the draws, Resolve
 * has to run before ReadPixels or BlitToWindow, as both read the resolved side. With one sample
 * the draw and resolve framebuffers are the same object, and the other methods tell the two cases
 * apart by that.
 */
#include "app/render_target.h"

#include "platform/assert.h"

namespace chiselry {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (drawFbo_) glDeleteFramebuffers(1, &drawFbo_);
    // Without multisampling both names are the same framebuffer, which is already deleted above.
    if (resolveFbo_ && resolveFbo_ != drawFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (colourBuffer_) glDeleteRenderbuffers(1, &colourBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (resolveColour_) glDeleteTextures(1, &resolveColour_);
    drawFbo_ = resolveFbo_ = colourBuffer_ = depthBuffer_ = resolveColour_ = 0;
    // A zero size never matches a size Ensure accepts, so its next call rebuilds even if samples
    // and depth are unchanged.
    width_ = height_ = 0;
}

void RenderTarget::Ensure(int width, int height, int samples, int depthBits) {
    CHISELRY_ASSERT(width > 0 && height > 0, "a render target needs a size");
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison below; otherwise asking for 8 samples where the driver gives 4
    // would rebuild the target on every call.
    samples = samples > maxSamples ? maxSamples : samples;
    depthBits = depthBits == 16 ? 16 : 24;
    if (width == width_ && height == height_ && samples == samples_ && depthBits == depthBits_) return;
    Release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    depthBits_ = depthBits;
    // A stencil is only packed with 24-bit depth; 16-bit depth goes without outlines' stencil.
    const GLenum depthFormat = depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8;
    // The attachment point has to match the format: the packed format fills depth and stencil
    // together, the 16-bit one depth alone.
    const GLenum depthAttachment = depthBits == 16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;

    glGenTextures(1, &resolveColour_);
    glBindTexture(GL_TEXTURE_2D, resolveColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const bool multisampled = samples > 1;

    glGenFramebuffers(1, &drawFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    if (multisampled) {
        glGenRenderbuffers(1, &colourBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
    } else {
        // Without multisampling the frame is drawn straight into the texture that is read back.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColour_, 0);
    }
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // Zero samples means plain storage here. The depth buffer needs the same sample count as the
    // colour attachment, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, multisampled ? samples : 0, depthFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, depthBuffer_);
    CHISELRY_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE, "draw target incomplete");

    if (!multisampled) {
        // Shares the framebuffer, so Resolve has nothing to do and readers see the drawing
        // directly.
        resolveFbo_ = drawFbo_;
        return;
    }
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColour_, 0);
    CHISELRY_ASSERT(glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE, "resolve target incomplete");
}

void RenderTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::Resolve() const {
    if (resolveFbo_ == drawFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Blitting from a multisampled to a plain framebuffer merges the samples. It requires equal
    // rectangles, hence no scaling here, and only colour is carried over.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void RenderTarget::ReadPixels(uint8_t* out, int rows) const {
    CHISELRY_ASSERT(rows >= 0 && rows <= height_, "more rows than the target has");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    // Rows are packed without padding, so `out` must hold width * rows * 4 bytes: 10 rows of a
    // 640-pixel target take 25,600.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void RenderTarget::BlitToWindow(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Pixel for pixel when the sizes match, which a software driver copies far faster than it filters.
    const bool same = windowWidth == width_ && windowHeight == height_;
    // The source is the resolved framebuffer because a multisampled one cannot be scaled in a
    // blit.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
}

}  // namespace chiselry
