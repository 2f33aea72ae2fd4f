#include "app/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/gl_buffer.h"
#include "app/mesh_cache.h"
#include "app/shaders.h"
#include "app/texture_cache.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/outline.h"
#include "platform/scene.h"

namespace chiselry {
namespace {
// Meshes of at least this many vertices are cut to each band of a big picture.
constexpr size_t kBandCutVertices = 1024;

const Material& MaterialOf(const MeshRenderer& renderer, size_t submesh) {
    static const Material fallback;  // a slot without a material draws plain white
    if (submesh < renderer.materials.size() && renderer.materials[submesh]) return *renderer.materials[submesh];
    return fallback;
}

bool IsSeeThrough(const Material& m) { return m.color.a < 0.999f; }

bool Drawable(const MeshRenderer& r) { return r.visible && r.mesh && r.isActiveAndEnabled(); }

bool AllOpaque(const MeshRenderer& r, const GpuMesh& gpu) {
    for (size_t s = 0; s < gpu.submeshes.size(); ++s)
        if (IsSeeThrough(MaterialOf(r, s))) return false;
    return true;
}

bool SameMaterials(const MeshRenderer& a, const MeshRenderer& b) { return a.materials == b.materials; }

// False when the box lies wholly outside one side of the view: then none of the mesh can show. Else `far`
// is the clip depth of its farthest corner, which grows with the distance from the eye.
bool InView(const Bounds& local, const Mat4& localToClip, float& far) {
    int outside[6] = {};
    far = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8; ++i) {
        const Vec4 c = localToClip * Vec4(i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                                          i & 4 ? local.max.z : local.min.z, 1);
        outside[0] += c.x < -c.w, outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w, outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w, outside[5] += c.z > c.w;
        far = std::max(far, c.z);
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

// Maps the band's rows onto the whole of clip space, so the rest of the view falls outside it.
Mat4 BandOf(SceneRenderer::Band band, int height) {
    Mat4 m(1.0f);
    const float rows = static_cast<float>(band.count), all = static_cast<float>(height);
    m[1][1] = all / rows;
    m[3][1] = (all - 2 * static_cast<float>(band.first)) / rows - 1;
    return m;
}

}  // namespace

struct SceneRenderer::OutlinePrograms {
    OutlinePrograms()
        : mark("outline mark", shaders::kOutlineVertex, shaders::kFlatFragment),
          ring("outline ring", shaders::kOutlineVertex, shaders::kOutlineFragment, shaders::kOutlineGeometry),
          markModel(mark.Uniform("u_model")),
          markViewProjection(mark.Uniform("u_viewProjection")),
          ringModel(ring.Uniform("u_model")),
          ringViewProjection(ring.Uniform("u_viewProjection")),
          ringViewport(ring.Uniform("u_viewport")),
          ringWidth(ring.Uniform("u_width")),
          ringColor(ring.Uniform("u_color")) {}

    ShaderProgram mark;
    ShaderProgram ring;
    GLint markModel, markViewProjection, ringModel, ringViewProjection, ringViewport, ringWidth, ringColor;
};

SceneRenderer::SceneRenderer(MeshCache& meshes, TextureCache& textures) : meshes_(meshes), textures_(textures) {}

SceneRenderer::~SceneRenderer() {
    if (bandIndexBuffer_) glDeleteBuffers(1, &bandIndexBuffer_);
}

SceneRenderer::OutlinePrograms& SceneRenderer::outlinePrograms() {
    if (!outline_) outline_ = std::make_unique<OutlinePrograms>();
    return *outline_;
}

void SceneRenderer::Draw(const Scene& scene, const Camera& camera, int width, int height, bool hasStencil,
                         const Lighting& light, Band band) {
    stats_ = {};
    const Mat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
    const bool banded = band.count > 0;
    const View view{banded ? BandOf(band, height) * viewProjection : viewProjection, camera.node().position(),
                    Vec2(static_cast<float>(width), static_cast<float>(banded ? band.count : height))};
    const Color& c = camera.clearColor;
    const bool keep = keepStill && !banded;
    if (!keepStill) still_.Release();
    if (keep) still_.Begin({viewProjection, view.eye, c, light, width, height});
    Gather(scene, view, keep);
    if (banded) CutToBand(view);

    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepth(1.0);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    if (plan_ == StillLayer::Plan::Restore) {
        still_.Restore();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    mesh_.BeginView(view.viewProjection, view.eye, light);
    // The still draws lead the list when the still picture is drawn again: it is kept before the rest.
    size_t firstMoving = 0;
    if (plan_ == StillLayer::Plan::Rebuild) {
        while (firstMoving < drawn_.size() && drawn_[firstMoving].still) ++firstMoving;
        DrawOpaque(view, 0, firstMoving);
        still_.Keep();
    }
    DrawOpaque(view, firstMoving, drawn_.size());

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const SeeThrough& item : seeThrough_) {
        mesh_.SetModel(item.drawn.renderer->node().localToWorld());
        glBindVertexArray(item.drawn.gpu->vao);
        DrawSubmesh(*item.drawn.renderer, item.submesh, item.drawn.gpu->submeshes[item.submesh]);
    }
    stats_.particles = camera.drawsParticles ? particles_.Draw(scene, view.viewProjection, camera.node().right(), camera.node().up()) : 0;

    if (hasStencil) DrawOutlines(view);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
}

// The opaque submeshes of drawn_[first, end), in their order.
void SceneRenderer::DrawOpaque(const View& view, size_t first, size_t end) {
    // Only closed meshes lose their back faces: one cut open shows its inside rather than a hole.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Which way round a face that looks out of its mesh is wound on screen: a mirroring transform (the
    // camera's left-handed projection is one, a model's negative scale another) turns it.
    const bool viewMirrors = glm::determinant(glm::mat3(view.viewProjection)) > 0;
    bool culling = false;
    GLenum front = GL_CCW;
    for (size_t i = first; i < end; ++i) {
        const Drawn& d = drawn_[i];
        const bool batched = d.batch >= 0;
        if (batched && !d.leads) continue;
        if (d.gpu->closed != culling) {
            culling = d.gpu->closed;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        const Mat4& model = d.renderer->node().localToWorld();
        const bool modelMirrors = !batched && glm::determinant(glm::mat3(model)) < 0;
        if (const GLenum f = viewMirrors != modelMirrors ? GL_CW : GL_CCW; culling && f != front) {
            front = f;
            glFrontFace(f);
        }
        mesh_.SetModel(batched ? Mat4(1.0f) : model);
        glBindVertexArray(batched ? batcher_.vao() : d.gpu->vao);
        const bool cut = d.bandRanges >= 0;
        if (cut) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bandIndexBuffer_);
        for (size_t s = 0; s < d.gpu->submeshes.size(); ++s)
            if (!IsSeeThrough(MaterialOf(*d.renderer, s)))
                DrawSubmesh(*d.renderer, s,
                            batched ? batcher_.Range(static_cast<size_t>(d.batch), s)
                            : cut   ? bandRanges_[static_cast<size_t>(d.bandRanges) + s]
                                    : d.gpu->submeshes[s]);
        if (cut) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.gpu->ebo);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SceneRenderer::Gather(const Scene& scene, const View& view, bool keep) {
    found_.clear();
    drawn_.clear();
    seeThrough_.clear();
    outlines_.clear();
    for (const auto& root : scene.roots()) {
        root->GetAllInChildren<MeshRenderer>(found_);
        root->GetAllInChildren<Outline>(outlines_);
    }
    for (const MeshRenderer* r : found_) {
        if (!Drawable(*r)) continue;
        const GpuMesh* gpu = meshes_.Get(r->mesh);
        float far = 0;
        if (!gpu || !InView(gpu->bounds, view.viewProjection * r->node().localToWorld(), far)) continue;
        const float distance = glm::length(r->node().position() - view.eye);
        drawn_.push_back({r, gpu, distance, far});
        for (size_t s = 0; s < gpu->submeshes.size(); ++s)
            if (IsSeeThrough(MaterialOf(*r, s))) seeThrough_.push_back({drawn_.back(), s});
        // The kept picture holds opaque submeshes only: see-through ones are drawn over it every frame.
        if (keep) drawn_.back().slot = still_.Add(*r, r->node().localToWorld());
    }
    plan_ = keep ? still_.Decide() : StillLayer::Plan::DrawAll;
    if (plan_ != StillLayer::Plan::DrawAll) {
        for (Drawn& d : drawn_) {
            d.still = still_.Still(d.slot);
            stats_.stillDraws += d.still;
        }
        stats_.stillRebuilt = plan_ == StillLayer::Plan::Rebuild;
    }
    // What the kept picture holds is not drawn again.
    if (plan_ == StillLayer::Plan::Restore) std::erase_if(drawn_, [](const Drawn& d) { return d.still; });
    // Near to far by the farthest corner, so the depth test spares the lighting of whatever is hidden
    // behind: a floor or a wall, near the eye at one end, goes after what stands on it or before it. The
    // still part goes first when it is to be kept.
    std::sort(drawn_.begin(), drawn_.end(),
              [](const Drawn& a, const Drawn& b) { return a.still != b.still ? a.still : a.far < b.far; });
    std::sort(seeThrough_.begin(), seeThrough_.end(),
              [](const SeeThrough& a, const SeeThrough& b) { return a.drawn.distance > b.drawn.distance; });
    BatchCopies();
}

// Small meshes wearing the same materials (the chips of a kind, the planks of a floor) go into one batch,
// drawn where its nearest mesh stands in the near-to-far order.
void SceneRenderer::BatchCopies() {
    kinds_.clear();
    batcher_.Clear();
    for (Drawn& d : drawn_) {
        if (!d.gpu->batchable() || !AllOpaque(*d.renderer, *d.gpu)) continue;
        const auto same = [&](const Kind& k) {
            return k.still == d.still && k.gpu->closed == d.gpu->closed && k.gpu->submeshes.size() == d.gpu->submeshes.size() &&
                   SameMaterials(*k.renderer, *d.renderer);
        };
        auto kind = std::find_if(kinds_.begin(), kinds_.end(), same);
        if (kind == kinds_.end()) kind = kinds_.insert(kinds_.end(), {d.renderer, d.gpu, 0, -1, d.still});
        ++kind->members;
        d.kind = static_cast<int>(kind - kinds_.begin());
    }
    for (size_t k = 0; k < kinds_.size(); ++k) {
        if (kinds_[k].members < 2) continue;
        batcher_.Begin(kinds_[k].gpu->submeshes.size());
        bool first = true;
        for (Drawn& d : drawn_) {
            if (d.kind != static_cast<int>(k)) continue;
            d.leads = first;
            first = false;
            batcher_.Add(*d.gpu, d.renderer->node().localToWorld());
        }
        kinds_[k].batch = static_cast<int>(batcher_.End());
    }
    for (Drawn& d : drawn_)
        if (d.kind >= 0) d.batch = kinds_[static_cast<size_t>(d.kind)].batch;
    batcher_.Upload();
}

// A band of a big picture shows a strip of a large mesh: each band's draw takes only the triangles that
// reach into it, so the driver does not run the vertices of the whole mesh for every band. A triangle wholly
// above or below the band yields no fragment in it; the rest keep their order, so the pixels stay the same.
void SceneRenderer::CutToBand(const View& view) {
    bandIndices_.clear();
    bandRanges_.clear();
    for (Drawn& d : drawn_) {
        const Mesh& mesh = *d.renderer->mesh;
        if (d.batch >= 0 || mesh.positions.size() < kBandCutVertices) continue;
        // Only a mesh its GPU copy still matches, every index within its vertices; a submesh refused at
        // upload stays empty.
        bool same = mesh.submeshes.size() == d.gpu->submeshes.size();
        for (size_t s = 0; same && s < mesh.submeshes.size(); ++s)
            same = d.gpu->submeshes[s].count == 0 || d.gpu->submeshes[s].count == static_cast<GLsizei>(mesh.submeshes[s].size());
        if (!same) continue;
        const Mat4 toClip = view.viewProjection * d.renderer->node().localToWorld();
        clipHeights_.resize(mesh.positions.size());
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vec4 c = toClip * Vec4(mesh.positions[i], 1);
            clipHeights_[i] = Vec2(c.y, c.w);
        }
        // A hair of slack, so the CPU's rounding never drops a triangle the driver would draw.
        const auto above = [&](uint32_t i) {
            const Vec2 h = clipHeights_[i];
            return h.x > h.y + 1e-4f * std::abs(h.y);
        };
        const auto below = [&](uint32_t i) {
            const Vec2 h = clipHeights_[i];
            return h.x < -h.y - 1e-4f * std::abs(h.y);
        };
        const size_t firstIndex = bandIndices_.size(), firstRange = bandRanges_.size();
        const auto vertices = static_cast<uint32_t>(mesh.positions.size());
        bool valid = true;
        for (size_t s = 0; valid && s < d.gpu->submeshes.size(); ++s) {
            GpuMesh::Range range{static_cast<GLsizei>(bandIndices_.size()), 0};
            if (d.gpu->submeshes[s].count > 0) {
                const std::vector<uint32_t>& list = mesh.submeshes[s];
                for (size_t t = 0; t + 2 < list.size(); t += 3) {
                    const uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
                    if (a >= vertices || b >= vertices || c >= vertices) {
                        valid = false;
                        break;
                    }
                    if ((above(a) && above(b) && above(c)) || (below(a) && below(b) && below(c))) continue;
                    bandIndices_.insert(bandIndices_.end(), {a, b, c});
                }
            }
            range.count = static_cast<GLsizei>(bandIndices_.size()) - range.first;
            bandRanges_.push_back(range);
        }
        if (valid) {
            d.bandRanges = static_cast<int>(firstRange);
        } else {  // drawn whole, as its GPU copy has it
            bandIndices_.resize(firstIndex);
            bandRanges_.resize(firstRange);
        }
    }
    if (bandRanges_.empty()) return;
    if (!bandIndexBuffer_) glGenBuffers(1, &bandIndexBuffer_);
    // Written through a binding no vertex array holds; the draws bind it as their indices.
    glBindBuffer(GL_COPY_WRITE_BUFFER, bandIndexBuffer_);
    WriteBuffer(GL_COPY_WRITE_BUFFER, bandIndices_.data(), bandIndices_.size() * sizeof(uint32_t), bandIndexCapacity_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

void SceneRenderer::DrawSubmesh(const MeshRenderer& renderer, size_t submesh, GpuMesh::Range range) {
    if (range.count == 0) return;
    const Material& m = MaterialOf(renderer, submesh);
    if (mesh_.Use(m)) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_.Get(m.texture, textures_.white()));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textures_.Get(m.paintTexture, textures_.transparent(), TextureCache::Use::Paint));
    }
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    ++stats_.meshDraws;
}

// Each outline marks its meshes' whole silhouette in the stencil, then grows a ring from the meshes' edges
// where the mark is not: what is left is a band exactly the width wide around the silhouette, hard edges
// and all. A ring pixel marks itself too, so a see-through colour is laid once. "All" draws the ring over
// whatever is in front; "visible only" lets the depth buffer hide it where something covers the mesh.
void SceneRenderer::DrawOutlines(const View& view) {
    int ref = 0;
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    for (const Outline* o : outlines_) {
        if (!o->shown() || o->width <= 0 || o->color.a <= 0) continue;
        outlined_.clear();
        o->node().GetAll<MeshRenderer>(outlined_);
        std::erase_if(outlined_, [](const MeshRenderer* r) { return !Drawable(*r); });
        if (outlined_.empty()) continue;
        const OutlinePrograms& programs = outlinePrograms();
        if (++ref > 255) {
            glStencilMask(0xFF);
            glClear(GL_STENCIL_BUFFER_BIT);
            ref = 1;
        }
        const auto drawMeshes = [&](GLint model) {
            for (const MeshRenderer* r : outlined_) {
                const GpuMesh* gpu = meshes_.Get(r->mesh);
                if (!gpu) continue;
                SetUniform(model, r->node().localToWorld());
                glBindVertexArray(gpu->vao);
                for (const GpuMesh::Range range : gpu->submeshes)
                    if (range.count > 0)
                        glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                       reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
            }
        };
        // The mark: the whole silhouette, hidden parts too, so no ring runs across the mesh itself.
        programs.mark.Use();
        SetUniform(programs.markViewProjection, view.viewProjection);
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, ref, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        drawMeshes(programs.markModel);
        // The ring.
        programs.ring.Use();
        SetUniform(programs.ringViewProjection, view.viewProjection);
        SetUniform(programs.ringViewport, view.viewport);
        SetUniform(programs.ringWidth, o->width);
        SetUniform(programs.ringColor, Vec4(o->color.r, o->color.g, o->color.b, o->color.a));
        if (o->mode == OutlineMode::VisibleOnly) glEnable(GL_DEPTH_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, ref, 0xFF);
        drawMeshes(programs.ringModel);
        ++stats_.outlines;
    }
    glStencilMask(0xFF);
}

}  // namespace chiselry
