#include "platform/paint/surface_texels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chiselry {
namespace {

// About this many texels across a cell: small enough that a stamp wastes little on texels just outside its
// sphere, large enough that the grid stays small.
constexpr float kCellTexels = 6;
constexpr int kMaxCells = 1 << 20;
constexpr float kQuantumSteps = 65535;

// A texel's claim while baking, 4 bytes a texel of the texture: the triangle that owns it (its first index
// / 3), flagged when the texel lies in that triangle's gutter rather than inside it. The distance a gutter
// claim was won by is worked out again when another triangle comes near, which happens only along the
// islands' borders.
constexpr uint32_t kUnclaimed = UINT32_MAX;
constexpr uint32_t kOutside = 1u << 31;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Distance from p to the segment a..b, and where along it the nearest point lies.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float& along) {
    const Vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    along = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + along * ab));
}

// One triangle of the slot in texel units, with its corners on the mesh. Weights and points are taken
// from its first corner, so they keep their precision however far into the texture it lies.
struct Triangle {
    Vec2 uv[3];
    Vec3 pos[3];
    float area = 0;  // twice the signed area in texels; 0 for a triangle that shows nowhere
    Vec2 toWeight1{0, 0}, toWeight2{0, 0};  // the weights of corners 1 and 2 per texel of offset
    Vec3 alongX{0, 0, 0}, alongY{0, 0, 0};  // the surface point's move per texel of offset

    // False for a triangle with a corner past the vertices.
    bool Load(const Mesh& mesh, const uint32_t* corners, Vec2 scale) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = corners[k];
            if (v >= mesh.positions.size()) return false;
            uv[k] = mesh.uv1[v] * scale;
            pos[k] = mesh.positions[v];
        }
        const Vec2 e1 = uv[1] - uv[0], e2 = uv[2] - uv[0];
        area = Cross(e1, e2);
        if (!(std::abs(area) > 1e-9f)) {
            area = 0;  // no extent in uv: nothing of it shows in the texture
            return true;
        }
        toWeight1 = Vec2(e2.y, -e2.x) / area;
        toWeight2 = Vec2(-e1.y, e1.x) / area;
        alongX = toWeight1.x * (pos[1] - pos[0]) + toWeight2.x * (pos[2] - pos[0]);
        alongY = toWeight1.y * (pos[1] - pos[0]) + toWeight2.y * (pos[2] - pos[0]);
        return true;
    }
    // Barycentric weights of p.
    void Weights(Vec2 p, float& w0, float& w1, float& w2) const {
        const Vec2 q = p - uv[0];
        w1 = glm::dot(q, toWeight1);
        w2 = glm::dot(q, toWeight2);
        w0 = 1 - w1 - w2;
    }
    [[nodiscard]] Vec3 Inside(Vec2 p) const {
        const Vec2 q = p - uv[0];
        return pos[0] + q.x * alongX + q.y * alongY;
    }
    // The nearest point of its border within the gutter, and how far it is (infinite when beyond the gutter).
    // Edge by edge, the first of equally near ones kept.
    float Nearest(Vec2 p, Vec3* point) const {
        float best = std::numeric_limits<float>::infinity();
        for (int e = 0; e < 3; ++e) {
            float along = 0;
            const float d = SegmentDistance(p, uv[e], uv[(e + 1) % 3], along);
            if (d <= SurfaceTexels::kGutterTexels && d < best) {
                best = d;
                if (point) *point = glm::mix(pos[e], pos[(e + 1) % 3], along);
            }
        }
        return best;
    }
};

class Rasteriser {
public:
    // Triangles with a corner past the vertices are left out.
    Rasteriser(const Mesh& mesh, const std::vector<uint32_t>& indices, int width, int height)
        : width_(width), height_(height), claims_(static_cast<size_t>(width) * static_cast<size_t>(height), kUnclaimed) {
        const Vec2 scale(static_cast<float>(width), static_cast<float>(height));
        triangles_.resize(indices.size() / 3);
        for (size_t t = 0; t < triangles_.size(); ++t) {
            Triangle& tri = triangles_[t];
            if (!tri.Load(mesh, &indices[t * 3], scale)) {
                tri.area = 0;
                continue;
            }
            area += 0.5 * static_cast<double>(glm::length(glm::cross(tri.pos[1] - tri.pos[0], tri.pos[2] - tri.pos[0])));
        }
    }

    // Every interior first, then the gutters around them: a texel inside some triangle never costs an edge
    // distance.
    void Claim() {
        for (size_t t = 0; t < triangles_.size(); ++t)
            if (triangles_[t].area != 0) ClaimInside(t);
        for (size_t t = 0; t < triangles_.size(); ++t)
            if (triangles_[t].area != 0) ClaimGutter(t);
    }

    // Every point baked lies on a triangle that shows in the texture.
    [[nodiscard]] Bounds PointBounds() const {
        Bounds bounds{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
        for (const Triangle& tri : triangles_)
            if (tri.area != 0)
                for (const Vec3& p : tri.pos) bounds.Encapsulate(p);
        return bounds;
    }

    [[nodiscard]] uint32_t claim(int x, int y) const { return claims_[Index(x, y)]; }

    // The surface point of a claimed texel.
    [[nodiscard]] Vec3 PointOf(int x, int y, uint32_t claim) const {
        const Triangle& tri = triangles_[claim & ~kOutside];
        if (!(claim & kOutside)) return tri.Inside(Centre(x, y));
        Vec3 point{0, 0, 0};
        (void)tri.Nearest(Centre(x, y), &point);
        return point;
    }

    // Drops the claims and the triangles, once the points are taken.
    void Release() {
        claims_ = {};
        triangles_ = {};
    }

    double area = 0;  // of the surface, in the mesh's units
    size_t inside = 0, gutter = 0;  // texels claimed

private:
    // Texels whose centre lies inside a triangle go to the first triangle that holds them; texels on a
    // shared edge count as inside both, so none is lost to rounding and none is counted twice. Row by row,
    // only the texels near the ends of the row's span are tested; those well inside it are inside.
    void ClaimInside(size_t t) {
        const Triangle& tri = triangles_[t];
        int x0, x1, y0, y1;
        Box(tri, 0, x0, x1, y0, y1);
        const float eps = 1e-5f;
        for (int y = y0; y <= y1; ++y) {
            int sureLo, sureHi, lo, hi;
            RowSpan(tri, static_cast<float>(y) + 0.5f, eps, sureLo, sureHi, lo, hi);
            lo = std::max(lo, x0), hi = std::min(hi, x1);
            for (int x = lo; x <= hi; ++x) {
                uint32_t& claim = claims_[Index(x, y)];
                if (claim != kUnclaimed) continue;
                if (x < sureLo || x > sureHi) {
                    float w0, w1, w2;
                    tri.Weights(Centre(x, y), w0, w1, w2);
                    if (!(w0 >= -eps && w1 >= -eps && w2 >= -eps)) continue;
                }
                claim = static_cast<uint32_t>(t);
                ++inside;
            }
        }
    }

    // The texels of row `py` (a centre's y) whose every weight is surely at least -eps (sureLo..sureHi) and
    // those whose weights may be (lo..hi), allowing for rounding in the weights and in these bounds.
    static void RowSpan(const Triangle& tri, float py, float eps, int& sureLo, int& sureHi, int& lo, int& hi) {
        const float slack = 1e-4f, slackTexels = 0.01f;
        // Along the row each weight is a + b px.
        const float b1 = tri.toWeight1.x, b2 = tri.toWeight2.x;
        const float a1 = (py - tri.uv[0].y) * tri.toWeight1.y - tri.uv[0].x * b1;
        const float a2 = (py - tri.uv[0].y) * tri.toWeight2.y - tri.uv[0].x * b2;
        const float a[3] = {1 - a1 - a2, a1, a2}, b[3] = {-b1 - b2, b1, b2};
        float sureFrom = -std::numeric_limits<float>::infinity(), sureTo = std::numeric_limits<float>::infinity();
        float from = sureFrom, to = sureTo;
        for (int k = 0; k < 3; ++k) {
            const float sureAt = -eps + slack, mayAt = -eps - slack;
            if (b[k] > 0) {
                sureFrom = std::max(sureFrom, (sureAt - a[k]) / b[k] + slackTexels);
                from = std::max(from, (mayAt - a[k]) / b[k] - slackTexels);
            } else if (b[k] < 0) {
                sureTo = std::min(sureTo, (sureAt - a[k]) / b[k] - slackTexels);
                to = std::min(to, (mayAt - a[k]) / b[k] + slackTexels);
            } else {
                if (!(a[k] >= sureAt)) sureTo = -std::numeric_limits<float>::infinity();
                if (!(a[k] >= mayAt)) to = -std::numeric_limits<float>::infinity();
            }
        }
        // Texel x has its centre at x + 0.5; bounds past the texture end up clamped by the caller's box.
        const auto first = [](float v) { return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1.0f, static_cast<float>(SurfaceTexels::kMaxSize) + 1)); };
        const auto last = [](float v) { return static_cast<int>(std::clamp(std::floor(v - 0.5f), -2.0f, static_cast<float>(SurfaceTexels::kMaxSize))); };
        sureLo = first(sureFrom), sureHi = last(sureTo);
        lo = first(from), hi = last(to);
    }

    // Texels inside no triangle go to the triangle whose border is nearest, within the gutter; of equally
    // near ones the first.
    void ClaimGutter(size_t t) {
        const Triangle& tri = triangles_[t];
        const float g = SurfaceTexels::kGutterTexels;
        int x0, x1, y0, y1;
        Box(tri, g, x0, x1, y0, y1);
        // A texel farther than the gutter beyond one of the edges' lines is farther from the triangle too; a
        // little slack keeps rounding from passing over one at the very edge of the gutter. Weight k times
        // toDistance[k] is the distance beyond the line of the edge facing corner k.
        float toDistance[3];
        for (int k = 0; k < 3; ++k) toDistance[k] = std::abs(tri.area) / glm::length(tri.uv[(k + 2) % 3] - tri.uv[(k + 1) % 3]);
        const float reach = g + 1e-3f;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint32_t& claim = claims_[Index(x, y)];
                if (claim != kUnclaimed && !(claim & kOutside)) continue;
                const Vec2 p = Centre(x, y);
                float w[3];
                tri.Weights(p, w[0], w[1], w[2]);
                if (-w[0] * toDistance[0] > reach || -w[1] * toDistance[1] > reach || -w[2] * toDistance[2] > reach) continue;
                const float d = tri.Nearest(p, nullptr);
                if (std::isinf(d)) continue;
                if (claim != kUnclaimed && !(d < triangles_[claim & ~kOutside].Nearest(p, nullptr))) continue;
                gutter += claim == kUnclaimed;
                claim = static_cast<uint32_t>(t) | kOutside;
            }
    }

    [[nodiscard]] size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }
    [[nodiscard]] static Vec2 Centre(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }
    void Box(const Triangle& tri, float margin, int& x0, int& x1, int& y0, int& y1) const {
        const Vec2 lo = glm::min(tri.uv[0], glm::min(tri.uv[1], tri.uv[2])) - margin;
        const Vec2 hi = glm::max(tri.uv[0], glm::max(tri.uv[1], tri.uv[2])) + margin;
        x0 = std::max(0, static_cast<int>(std::floor(lo.x)));
        x1 = std::min(width_ - 1, static_cast<int>(std::ceil(hi.x)));
        y0 = std::max(0, static_cast<int>(std::floor(lo.y)));
        y1 = std::min(height_ - 1, static_cast<int>(std::ceil(hi.y)));
    }

    int width_, height_;
    std::vector<Triangle> triangles_;
    std::vector<uint32_t> claims_;
};

// The nearest step at or above the origin; `perStep` is 0 along an axis with no extent.
uint16_t Quantise(float v, float origin, float perStep) {
    return static_cast<uint16_t>(std::clamp((v - origin) * perStep + 0.5f, 0.0f, kQuantumSteps));
}

// Entry n of `values` goes to to[n].
template <class T>
void Permute(std::vector<T>& values, const std::vector<uint32_t>& to) {
    std::vector<T> moved(values.size());
    for (size_t n = 0; n < values.size(); ++n) moved[to[n]] = values[n];
    values.swap(moved);
}

}  // namespace

std::string SurfaceTexelsProblem(const Mesh& mesh, int submesh, int width, int height) {
    if (width <= 0 || height <= 0 || width > SurfaceTexels::kMaxSize || height > SurfaceTexels::kMaxSize)
        return "paint texture of " + std::to_string(width) + "x" + std::to_string(height) + " texels, expected 1 to " +
               std::to_string(SurfaceTexels::kMaxSize) + " a side";
    if ((width & (width - 1)) != 0) return "paint texture " + std::to_string(width) + " texels wide, expected a power of two";
    if (submesh < 0 || static_cast<size_t>(submesh) >= mesh.submeshes.size())
        return "no material slot " + std::to_string(submesh) + " to paint";
    if (mesh.uv1.size() != mesh.positions.size()) return "no second uv channel to paint through";
    if (mesh.submeshes[static_cast<size_t>(submesh)].size() / 3 >= kOutside)
        return "more triangles in slot " + std::to_string(submesh) + " than a bake can hold";
    return {};
}

SurfaceTexels BakeSurfaceTexels(const Mesh& mesh, int submesh, int width, int height, std::string* error) {
    SurfaceTexels out;
    const auto fail = [&](const std::string& why) {
        if (error) *error = "mesh " + mesh.name + ": " + why;
        return SurfaceTexels{};
    };
    if (std::string problem = SurfaceTexelsProblem(mesh, submesh, width, height); !problem.empty()) return fail(problem);
    const std::vector<uint32_t>& indices = mesh.submeshes[static_cast<size_t>(submesh)];

    Rasteriser raster(mesh, indices, width, height);
    raster.Claim();
    const Bounds bounds = raster.PointBounds();

    out.width = width;
    out.height = height;
    while ((1 << out.widthShift) < width) ++out.widthShift;
    out.coveredTexels = static_cast<int>(raster.inside);
    if (out.coveredTexels == 0) return fail("its uv1 layout covers no texel of slot " + std::to_string(submesh));
    const size_t baked = raster.inside + raster.gutter;

    // Cells of about kCellTexels texels across, judged from the surface's area per texel.
    float cell = kCellTexels * static_cast<float>(std::sqrt(raster.area / out.coveredTexels));
    const Vec3 extent = bounds.size();
    cell = std::max(cell, std::max({extent.x, extent.y, extent.z}) * 1e-3f + 1e-6f);
    const auto cellsAlong = [&](float e) { return std::max(1, static_cast<int>(std::ceil(e / cell))); };
    while (static_cast<int64_t>(cellsAlong(extent.x)) * cellsAlong(extent.y) * cellsAlong(extent.z) > kMaxCells) cell *= 1.25f;
    out.origin = bounds.min;
    out.quantum = extent / kQuantumSteps;
    out.cellSize = cell;
    out.cellsX = cellsAlong(extent.x);
    out.cellsY = cellsAlong(extent.y);
    out.cellsZ = cellsAlong(extent.z);

    // Every baked texel in row order: its point as kept, its texel, and its cell, which holds the kept
    // point (so a stamp that passes over a cell passes over nothing inside it).
    const Vec3 perStep(extent.x > 0 ? kQuantumSteps / extent.x : 0, extent.y > 0 ? kQuantumSteps / extent.y : 0,
                       extent.z > 0 ? kQuantumSteps / extent.z : 0);
    const Vec3 cellsPerStep = out.quantum / cell;
    const size_t cells = static_cast<size_t>(out.cellsX) * static_cast<size_t>(out.cellsY) * static_cast<size_t>(out.cellsZ);
    out.cellStart.assign(cells + 1, 0);
    out.x.resize(baked);
    out.y.resize(baked);
    out.z.resize(baked);
    out.texel.resize(baked);
    std::vector<uint32_t> order(baked);  // the cell of each, then where it goes
    size_t n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t claim = raster.claim(x, y);
            if (claim == kUnclaimed) continue;
            const Vec3 p = raster.PointOf(x, y, claim);
            const uint16_t qx = Quantise(p.x, out.origin.x, perStep.x), qy = Quantise(p.y, out.origin.y, perStep.y),
                           qz = Quantise(p.z, out.origin.z, perStep.z);
            const Vec3 f = cellsPerStep * Vec3(qx, qy, qz);
            const int i = std::clamp(static_cast<int>(f.x), 0, out.cellsX - 1);
            const int j = std::clamp(static_cast<int>(f.y), 0, out.cellsY - 1);
            const int k = std::clamp(static_cast<int>(f.z), 0, out.cellsZ - 1);
            const auto c = static_cast<uint32_t>(out.cellIndex(i, j, k));
            out.x[n] = qx;
            out.y[n] = qy;
            out.z[n] = qz;
            out.texel[n] = (static_cast<uint32_t>(y) << out.widthShift | static_cast<uint32_t>(x)) | (claim & kOutside ? SurfaceTexels::kGutter : 0);
            order[n++] = c;
            ++out.cellStart[c + 1];
        }
    raster.Release();

    // Counting sort into cells; within a cell the texels stay in row order, so a stamp writes nearby pixels.
    for (size_t c = 0; c < cells; ++c) out.cellStart[c + 1] += out.cellStart[c];
    {
        std::vector<uint32_t> next(out.cellStart.begin(), out.cellStart.end() - 1);
        for (uint32_t& o : order) o = next[o]++;
    }
    Permute(out.x, order);
    Permute(out.y, order);
    Permute(out.z, order);
    Permute(out.texel, order);
    return out;
}

int PaintTextureSize(const Mesh& mesh, int submesh, float texelsPerUnit, int largest) {
    if (submesh < 0 || static_cast<size_t>(submesh) >= mesh.submeshes.size() || mesh.uv1.size() != mesh.positions.size() ||
        !(texelsPerUnit > 0))
        return largest;
    double area = 0, uvArea = 0;
    const std::vector<uint32_t>& indices = mesh.submeshes[static_cast<size_t>(submesh)];
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size()) continue;
        area += 0.5 * static_cast<double>(glm::length(glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a])));
        uvArea += 0.5 * std::abs(static_cast<double>(Cross(mesh.uv1[b] - mesh.uv1[a], mesh.uv1[c] - mesh.uv1[a])));
    }
    if (!(uvArea > 0) || !(area > 0)) return largest;
    // A texture `size` a side gives the surface size^2 * uvArea texels over `area`.
    const double wanted = texelsPerUnit * std::sqrt(area / uvArea);
    int size = kMinPaintSize;
    while (size < largest && size < wanted) size *= 2;
    return std::min(size, largest);
}

namespace {

struct CachedBake {
    std::weak_ptr<const Mesh> mesh;
    const Mesh* key = nullptr;
    uint64_t version = 0;
    int submesh = 0, width = 0, height = 0;
    // Held only while a painting uses it: every piece's parts baked at once would hold hundreds of
    // megabytes, and a piece comes round again only after every other level.
    std::weak_ptr<const SurfaceTexels> bake;
};

// One list for the program: a bake depends only on the mesh's data, which scenes may share.
std::vector<CachedBake>& Cache() {
    static std::vector<CachedBake> cache;
    return cache;
}

}  // namespace

SurfaceTexelsRef SurfaceTexelsFor(const MeshRef& mesh, int submesh, int width, int height, std::string* error) {
    if (!mesh) {
        if (error) *error = "no mesh to paint";
        return nullptr;
    }
    std::vector<CachedBake>& cache = Cache();
    std::erase_if(cache, [](const CachedBake& c) { return c.mesh.expired() || c.bake.expired(); });
    for (CachedBake& c : cache)
        if (c.key == mesh.get() && c.submesh == submesh && c.width == width && c.height == height) {
            if (c.version == mesh->version)
                if (SurfaceTexelsRef held = c.bake.lock()) return held;
            c.version = 0;  // stale: baked again below
        }
    std::erase_if(cache, [](const CachedBake& c) { return c.version == 0; });
    auto bake = std::make_shared<SurfaceTexels>(BakeSurfaceTexels(*mesh, submesh, width, height, error));
    if (bake->count() == 0) return nullptr;
    cache.push_back({mesh, mesh.get(), mesh->version, submesh, width, height, bake});
    return bake;
}

}  // namespace chiselry
