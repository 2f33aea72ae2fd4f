#include "app/gl_renderer.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <vector>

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
    stats_ = {s.meshDraws, s.outlines, s.particles, p.ui.triangles()};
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
    p.photo.Ensure(target.width, target.height, photoSamples, target.depthBits);
    p.photo.BindForDrawing();
    p.scene.Draw(camera.scene(), camera, target.width, target.height, target.depthBits != 16, lighting);
    p.photo.Resolve();
    target.pixels.resize(static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4);
    p.photo.ReadPixels(target.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.renderTarget = true;
    target.MarkDirty();
    // A headless run may draw nothing but photos, one a level: sweep here too, or every level's meshes
    // stay on the GPU (in the heap, on a software driver) for the whole run.
    p.meshes.Collect();
    p.textures.Collect();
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
