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

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The texel's best claim so far: 0 inside a triangle, else its distance in texels to the nearest one.
struct Claim {
    float distance = std::numeric_limits<float>::infinity();
    Vec3 point{0, 0, 0};
};

// Distance from p to the segment a..b, and where along it the nearest point lies.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float& along) {
    const Vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    along = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + along * ab));
}

void RasteriseTriangle(const Vec2 uv[3], const Vec3 pos[3], int width, int height, std::vector<Claim>& claims) {
    const Vec2 scale(static_cast<float>(width), static_cast<float>(height));
    const Vec2 a = uv[0] * scale, b = uv[1] * scale, c = uv[2] * scale;
    const float area = Cross(b - a, c - a);
    if (!(std::abs(area) > 1e-9f)) return;  // no extent in uv: nothing of it shows in the texture
    const float g = SurfaceTexels::kGutterTexels;
    const Vec2 lo = glm::min(a, glm::min(b, c)) - g, hi = glm::max(a, glm::max(b, c)) + g;
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))), x1 = std::min(width - 1, static_cast<int>(std::ceil(hi.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))), y1 = std::min(height - 1, static_cast<int>(std::ceil(hi.y)));
    // Texels on a shared edge count as inside both triangles; the first claim keeps them, so none is lost
    // to rounding and none is counted twice.
    const float eps = 1e-5f;
    const Vec2 corners[3] = {a, b, c};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Claim& claim = claims[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            if (claim.distance == 0) continue;
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float w0 = Cross(b - p, c - p) / area, w1 = Cross(c - p, a - p) / area, w2 = 1 - w0 - w1;
            if (w0 >= -eps && w1 >= -eps && w2 >= -eps) {
                claim.distance = 0;
                claim.point = w0 * pos[0] + w1 * pos[1] + w2 * pos[2];
                continue;
            }
            for (int e = 0; e < 3; ++e) {
                float along = 0;
                const float d = SegmentDistance(p, corners[e], corners[(e + 1) % 3], along);
                if (d <= g && d < claim.distance) {
                    claim.distance = d;
                    claim.point = glm::mix(pos[e], pos[(e + 1) % 3], along);
                }
            }
        }
}

}  // namespace

SurfaceTexels BakeSurfaceTexels(const Mesh& mesh, int submesh, int width, int height, std::string* error) {
    SurfaceTexels out;
    const auto fail = [&](const std::string& why) {
        if (error) *error = "mesh " + mesh.name + ": " + why;
        return SurfaceTexels{};
    };
    if (width <= 0 || height <= 0 || width > SurfaceTexels::kMaxSize || height > SurfaceTexels::kMaxSize)
        return fail("paint texture of " + std::to_string(width) + "x" + std::to_string(height) + " texels, expected 1 to " +
                    std::to_string(SurfaceTexels::kMaxSize) + " a side");
    if ((width & (width - 1)) != 0) return fail("paint texture " + std::to_string(width) + " texels wide, expected a power of two");
    if (submesh < 0 || static_cast<size_t>(submesh) >= mesh.submeshes.size())
        return fail("no material slot " + std::to_string(submesh) + " to paint");
    if (mesh.uv1.size() != mesh.positions.size()) return fail("no second uv channel to paint through");

    std::vector<Claim> claims(static_cast<size_t>(width) * static_cast<size_t>(height));
    const std::vector<uint32_t>& triangles = mesh.submeshes[static_cast<size_t>(submesh)];
    double area = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vec2 uv[3];
        Vec3 pos[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = triangles[i + static_cast<size_t>(k)];
            if (v >= mesh.positions.size()) {
                valid = false;
                break;
            }
            uv[k] = mesh.uv1[v];
            pos[k] = mesh.positions[v];
        }
        if (!valid) continue;
        area += 0.5 * static_cast<double>(glm::length(glm::cross(pos[1] - pos[0], pos[2] - pos[0])));
        RasteriseTriangle(uv, pos, width, height, claims);
    }

    out.width = width;
    out.height = height;
    while ((1 << out.widthShift) < width) ++out.widthShift;
    Bounds bounds{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    size_t baked = 0;
    for (const Claim& c : claims) {
        if (std::isinf(c.distance)) continue;
        ++baked;
        out.coveredTexels += c.distance == 0;
        bounds.Encapsulate(c.point);
    }
    if (out.coveredTexels == 0) return fail("its uv1 layout covers no texel of slot " + std::to_string(submesh));

    // Cells of about kCellTexels texels across, judged from the surface's area per texel.
    float cell = kCellTexels * static_cast<float>(std::sqrt(area / out.coveredTexels));
    const Vec3 extent = bounds.size();
    cell = std::max(cell, std::max({extent.x, extent.y, extent.z}) * 1e-3f + 1e-6f);
    const auto cellsAlong = [&](float e) { return std::max(1, static_cast<int>(std::ceil(e / cell))); };
    while (static_cast<int64_t>(cellsAlong(extent.x)) * cellsAlong(extent.y) * cellsAlong(extent.z) > kMaxCells) cell *= 1.25f;
    out.origin = bounds.min;
    out.cellSize = cell;
    out.cellsX = cellsAlong(extent.x);
    out.cellsY = cellsAlong(extent.y);
    out.cellsZ = cellsAlong(extent.z);

    // Counting sort into cells; within a cell the texels stay in row order, so a stamp writes nearby pixels.
    const auto cellOf = [&](Vec3 p) {
        const Vec3 f = (p - out.origin) / cell;
        const int i = std::clamp(static_cast<int>(f.x), 0, out.cellsX - 1);
        const int j = std::clamp(static_cast<int>(f.y), 0, out.cellsY - 1);
        const int k = std::clamp(static_cast<int>(f.z), 0, out.cellsZ - 1);
        return static_cast<size_t>(out.cellIndex(i, j, k));
    };
    const size_t cells = static_cast<size_t>(out.cellsX) * static_cast<size_t>(out.cellsY) * static_cast<size_t>(out.cellsZ);
    out.cellStart.assign(cells + 1, 0);
    for (const Claim& c : claims)
        if (!std::isinf(c.distance)) ++out.cellStart[cellOf(c.point) + 1];
    for (size_t c = 0; c < cells; ++c) out.cellStart[c + 1] += out.cellStart[c];
    out.x.resize(baked);
    out.y.resize(baked);
    out.z.resize(baked);
    out.texel.resize(baked);
    std::vector<uint32_t> next(out.cellStart.begin(), out.cellStart.end() - 1);
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx) {
            const Claim& c = claims[static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)];
            if (std::isinf(c.distance)) continue;
            const uint32_t slot = next[cellOf(c.point)]++;
            out.x[slot] = c.point.x;
            out.y[slot] = c.point.y;
            out.z[slot] = c.point.z;
            out.texel[slot] = (static_cast<uint32_t>(ty) << out.widthShift | static_cast<uint32_t>(tx)) | (c.distance == 0 ? 0 : SurfaceTexels::kGutter);
        }
    return out;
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
