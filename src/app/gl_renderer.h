#pragma once
// The game's renderer on OpenGL 3.3: the view camera's picture of the scene, the interface over it, and
// photos of single cameras into textures. Frames are drawn multisampled into a target of the screen's size,
// then copied to the window; the last frame stays readable for screenshots. Photos are drawn band by band
// into a target of a band's size, which goes once the photo is read back.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/lighting.h"
#include "platform/ref.h"
#include "platform/scene.h"
#include "platform/texture.h"

namespace chiselry {

class Camera;
class FontAtlas;
class GlContext;

class GlRenderer final : public Renderer {
public:
    // Needs a current GL 3.3 context (see CreateContext), which must outlive the renderer. Nullptr, with
    // the reason logged, when the interface's fonts cannot be loaded. With `context` the renderer makes
    // its GL objects only when it first draws, after the context's EnsureGl; until then it holds no GL.
    [[nodiscard]] static std::unique_ptr<GlRenderer> Create(GlContext* context = nullptr);
    ~GlRenderer() override;

    void RenderFrame(Scene& scene) override;
    void RenderCamera(Camera& camera, Texture& target) override;

    // The camera the screen shows: this one while it is alive and enabled on an active node, otherwise the
    // enabled camera of lowest depth that draws to the screen. Nullptr goes back to that choice.
    void SetViewCamera(Camera* camera) { viewCamera_ = camera; }
    [[nodiscard]] Camera* ViewCamera(const Scene& scene) const;

    // Blocks until the GPU has drawn everything sent so far (for timing; read-backs wait by themselves).
    void Finish() const;

    // The last frame RenderFrame drew (RGBA8, rows bottom to top); false before the first frame.
    bool ReadLastFrame(Texture& out) const;
    [[nodiscard]] bool SaveScreenshot(const std::filesystem::path& path) const;

    Lighting lighting;
    // Multisampling of screen frames (1: none) and of photos. A software rasteriser pays for every sample
    // on the CPU, so there both are drawn without it unless told otherwise; a photo drawn at one sample has
    // its edges smoothed afterwards instead (see edge_smoothing.h), which costs a few milliseconds.
    std::optional<int> samples;
    std::optional<int> photoSamples;
    // Whether frames are copied to the window: a headless run's window is never seen, and the copy costs
    // a software rasteriser as much as a tenth of the frame. The last frame stays readable either way.
    bool toWindow = true;
    // Whether frames start from a kept picture of the scene's still part, drawing only what moves over it
    // while the view stays put. Off: every frame draws everything, and the kept picture is freed.
    bool keepStill = true;
    // Known once the renderer has drawn (or was made on a current context).
    [[nodiscard]] bool softwareRasteriser() const { return software_; }

    struct FrameStats {
        int meshDraws = 0;
        int outlines = 0;
        int particles = 0;
        int uiTriangles = 0;
        int stillDraws = 0;         // of meshDraws' opaque meshes, those in the kept still picture
        bool stillRebuilt = false;  // the still picture was drawn again
    };
    [[nodiscard]] const FrameStats& lastFrame() const { return stats_; }
    // The meshes it holds GPU copies of. Copies of meshes nobody holds any more go at the next sweep, made
    // every so many frames and before every photo.
    [[nodiscard]] size_t gpuMeshes() const;

private:
    struct Parts;
    GlRenderer(std::unique_ptr<FontAtlas> font, GlContext* context);
    // The GL objects, made on first use; nullptr when the context cannot be had.
    Parts* parts();

    std::unique_ptr<FontAtlas> font_;
    GlContext* context_;
    std::unique_ptr<Parts> parts_;
    Ref<Camera> viewCamera_;
    mutable std::vector<Camera*> cameras_;
    FrameStats stats_;
    bool hasFrame_ = false;
    bool software_ = false;
    uint64_t frames_ = 0;
};

}  // namespace chiselry
