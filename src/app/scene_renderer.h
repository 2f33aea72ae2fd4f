#pragma once
// The 3D part of a frame: what one camera sees, into whichever target is bound. Opaque meshes first,
// then particles and see-through materials (far to near), then outlines over everything.

#include <memory>
#include <vector>

#include "app/gl_shader.h"
#include "app/lighting.h"
#include "app/mesh_batcher.h"
#include "app/mesh_programs.h"
#include "app/particle_renderer.h"
#include "app/still_layer.h"

namespace chiselry {

class Camera;
class MeshCache;
class MeshRenderer;
class Outline;
class Scene;
class TextureCache;
struct GpuMesh;
struct Material;

class SceneRenderer {
public:
    SceneRenderer(MeshCache& meshes, TextureCache& textures);
    ~SceneRenderer();

    // Rows [first, first + count) of a view, counted from the bottom: a big picture can be drawn band by
    // band into a target the band's size. No count: the whole view.
    struct Band {
        int first;
        int count;
    };

    // Clears to the camera's colour and draws its view of width x height pixels (or the band of it) into
    // the bound target, which is as wide and as high as the band. Outlines need the target's stencil.
    // A whole view keeps its still part (see StillLayer) while keepStill is on.
    void Draw(const Scene& scene, const Camera& camera, int width, int height, bool hasStencil, const Lighting& light,
              Band band = {0, 0});

    struct Stats {
        int meshDraws = 0;
        int outlines = 0;
        int particles = 0;
        int stillDraws = 0;        // opaque draws taken from the kept still picture, or drawn into it
        bool stillRebuilt = false;  // the still picture was drawn again this frame
    };
    [[nodiscard]] const Stats& stats() const { return stats_; }

    bool keepStill = true;

private:
    struct View {
        Mat4 viewProjection;
        Vec3 eye;
        Vec2 viewport;
    };
    struct Drawn {
        const MeshRenderer* renderer;
        const GpuMesh* gpu;
        float distance;  // from the eye, of its origin: see-through things go far to near by it
        float far;       // the clip depth of its bounds' farthest corner: opaque ones go near to far by it
        int kind = -1;   // its materials, when batchable
        int batch = -1;  // the batch it is drawn in, when it is
        bool leads = false;  // the nearest of its batch: the batch is drawn in its place
        int bandRanges = -1;  // in a band: its first submesh range of the band's own indices, when cut
        size_t slot = 0;      // its place in the still layer's frame
        bool still = false;   // in the kept still picture
    };
    struct Kind {
        const MeshRenderer* renderer;  // the first one found
        const GpuMesh* gpu;            // its mesh
        int members;
        int batch;
        bool still;  // still draws and the rest are batched apart
    };
    struct SeeThrough {
        Drawn drawn;
        size_t submesh;
    };
    void Gather(const Scene& scene, const View& view, bool keep);
    void BatchCopies();
    void DrawOpaque(const View& view, size_t first, size_t end);
    void CutToBand(const View& view);
    void DrawSubmesh(const MeshRenderer& renderer, size_t submesh, GpuMesh::Range range);
    void DrawOutlines(const View& view);

    MeshCache& meshes_;
    TextureCache& textures_;
    // The two outline programs, built when an outline is first drawn: a photo has none, and a software
    // driver holds each program's code in the heap.
    struct OutlinePrograms;
    OutlinePrograms& outlinePrograms();

    MeshPrograms mesh_;
    std::unique_ptr<OutlinePrograms> outline_;
    ParticleRenderer particles_;
    MeshBatcher batcher_;
    StillLayer still_;
    StillLayer::Plan plan_ = StillLayer::Plan::DrawAll;

    std::vector<MeshRenderer*> found_;
    std::vector<Drawn> drawn_;  // in view, this frame
    std::vector<SeeThrough> seeThrough_;
    std::vector<Kind> kinds_;
    // A band's share of the large meshes' triangles, in their own order.
    std::vector<uint32_t> bandIndices_;
    std::vector<GpuMesh::Range> bandRanges_;
    std::vector<Vec2> clipHeights_;  // y and w of each vertex of the mesh being cut
    GLuint bandIndexBuffer_ = 0;
    size_t bandIndexCapacity_ = 0;
    std::vector<Outline*> outlines_;
    std::vector<MeshRenderer*> outlined_;
    Stats stats_;
};

}  // namespace chiselry
