#include "app/gl_renderer.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/edge_smoothing.h"
#include "app/font_atlas.h"
#include "app/mesh_cache.h"
#include "app/png.h"
#include "app/render_target.h"
#include "app/scene_renderer.h"
#include "app/texture_cache.h"
#include "app/ui_renderer.h"
#include "app/window.h"
#include "platform/camera.h"
#include "platform/log.h"

namespace chiselry {
namespace {
constexpr uint64_t kCollectEvery = 120;  // frames between sweeps of the GPU copies nobody uses any more
// Photos are drawn in bands of this many rows at one sample, fewer at more (always even, so the bands keep
// the 2 x 2 blocks the shaders take their derivatives over): the buffers are a band's size, 1.3 MB of an
// 800 x 800 photo's 23 MB at 4 samples. The photo is taken while the level's textures and programs are all
// in the driver, the highest the memory goes; the extra bands cost a few milliseconds once a level.
constexpr int kPhotoBandSampleRows = 200;

int PhotoBandRows(int samples, int height) {
    const int rows = std::max(2, kPhotoBandSampleRows / std::max(1, samples) / 2 * 2);
    return std::min(height, rows);
}
}

struct GlRenderer::Parts {
    explicit Parts(const FontAtlas& font) : scene(meshes, textures), ui(textures, font) {}

    MeshCache meshes;
    TextureCache textures;
    SceneRenderer scene;
    UiRenderer ui;
    RenderTarget frame;
    RenderTarget photo;
};

std::unique_ptr<GlRenderer> GlRenderer::Create(GlContext* context) {
    auto font = FontAtlas::LoadCached(FontAtlas::DefaultCacheFile());
    if (!font) return nullptr;
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(font), context));
}

GlRenderer::GlRenderer(std::unique_ptr<FontAtlas> font, GlContext* context) : font_(std::move(font)), context_(context) {
    if (!context_) (void)parts();
}

GlRenderer::Parts* GlRenderer::parts() {
    if (parts_) return parts_.get();
    if (context_ && !context_->EnsureGl()) return nullptr;
    const std::string_view name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos || name.find("SWR") != name.npos;
    parts_ = std::make_unique<Parts>(*font_);
    return parts_.get();
}

GlRenderer::~GlRenderer() = default;

Camera* GlRenderer::ViewCamera(const Scene& scene) const {
    if (Camera* chosen = viewCamera_.get(); chosen && chosen->isActiveAndEnabled()) return chosen;
    auto& cameras = cameras_;
    cameras.clear();
    for (const auto& root : scene.roots()) root->GetAllInChildren<Camera>(cameras);
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (c->isActiveAndEnabled() && !c->targetTexture && (!best || c->depth < best->depth)) best = c;
    return best;
}

void GlRenderer::RenderFrame(Scene& scene) {
    const Screen screen = scene.screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    Parts* made = parts();
    if (!made) return;
    Parts& p = *made;
    p.frame.Ensure(screen.width, screen.height, samples.value_or(software_ ? 1 : 4), 24);
    p.frame.BindForDrawing();
    const Camera* camera = ViewCamera(scene);
    if (camera) {
        p.scene.keepStill = keepStill;
        p.scene.Draw(scene, *camera, screen.width, screen.height, true, lighting);
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    p.ui.Draw(scene, screen.width, screen.height);
    p.frame.Resolve();
    if (toWindow) p.frame.BlitToWindow(screen.width, screen.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const SceneRenderer::Stats s = camera ? p.scene.stats() : SceneRenderer::Stats{};
    stats_ = {s.meshDraws, s.outlines, s.particles, p.ui.triangles(), s.stillDraws, s.stillRebuilt};
    hasFrame_ = true;
    if (++frames_ % kCollectEvery == 0) {
        p.meshes.Collect();
        p.textures.Collect();
    }
}

void GlRenderer::RenderCamera(Camera& camera, Texture& target) {
    if (target.width <= 0 || target.height <= 0) return;
    Parts* made = parts();
    if (!made) return;
    Parts& p = *made;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (target.width > largest || target.height > largest) {
        Log::Error("Cannot render " + camera.node().path() + " into " + std::to_string(target.width) + "x" +
                   std::to_string(target.height) + " pixels: the GL driver renders at most " + std::to_string(largest) +
                   " a side");
        return;
    }
    // Past levels' meshes and textures go before this photo's are uploaded, not after: a headless run may
    // draw nothing but photos, one a level, and would otherwise hold two levels' worth while drawing one.
    p.meshes.Collect();
    p.textures.Collect();
    const int samples = photoSamples.value_or(software_ ? 1 : 4);
    p.photo.Ensure(target.width, PhotoBandRows(samples, target.height), samples, target.depthBits);
    const int bandRows = p.photo.height();
    const size_t stride = static_cast<size_t>(target.width) * 4;
    target.pixels.resize(stride * static_cast<size_t>(target.height));
    for (int first = 0; first < target.height; first += bandRows) {
        p.photo.BindForDrawing();
        p.scene.Draw(camera.scene(), camera, target.width, target.height, target.depthBits != 16, lighting, {first, bandRows});
        p.photo.Resolve();
        p.photo.ReadPixels(target.pixels.data() + stride * static_cast<size_t>(first), std::min(bandRows, target.height - first));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The driver may give fewer samples than asked; a photo drawn with one is smoothed after the fact.
    const bool multisampled = p.photo.samples() > 1;
    // The next photo is a level away: its buffers need not wait for it.
    p.photo.Release();
    if (!multisampled) SmoothEdges(target);
    target.renderTarget = true;
    target.MarkDirty();
    // A software driver frees what it drew with into the heap, where most of it would stay: give the free
    // pages back, once a level.
    malloc_trim(0);
}

size_t GlRenderer::gpuMeshes() const { return parts_ ? parts_->meshes.size() : 0; }

void GlRenderer::Finish() const {
    if (parts_) glFinish();
}

bool GlRenderer::ReadLastFrame(Texture& out) const {
    if (!hasFrame_) return false;
    const RenderTarget& frame = parts_->frame;
    out.width = frame.width();
    out.height = frame.height();
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    frame.ReadPixels(out.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    out.MarkDirty();
    return true;
}

bool GlRenderer::SaveScreenshot(const std::filesystem::path& path) const {
    Texture shot;
    return ReadLastFrame(shot) && SavePng(path, shot);
}

}  // namespace chiselry
