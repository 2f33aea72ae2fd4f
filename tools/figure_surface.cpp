#include "tools/figure_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "tools/mesh_simplify.h"

namespace chiselry::tools {
namespace {

// Copies of a corner shared by pieces lie this much apart, inwards: far below a pixel, far above a float's
// rounding at the figure's size, so no weld by position joins the pieces again.
constexpr float kHair = 3e-5f;

// Polynomial smooth minimum: the plain minimum where the two are more than `blend` apart.
float SmoothMin(float a, float b, float blend) {
    if (blend <= 0) return std::min(a, b);
    const float h = std::max(blend - std::abs(a - b), 0.0f) / blend;
    return std::min(a, b) - h * h * blend * 0.25f;
}

// The smooth union's field. A shape adds to it only near its own bounds (within `reach`): farther out it
// could not change the sign and hardly the value, and leaving it out keeps the grid cheap to fill.
class Field {
public:
    Field(const std::vector<Shape>& shapes, float blend, float reach) : shapes_(shapes), blend_(blend), reach_(reach) {
        for (Shape s : shapes) {
            Mesh outline;
            outline.submeshes.resize(1);
            s.color = 0;
            AppendShape(s, outline);
            const Bounds b = outline.bounds();
            near_.push_back({b.min - Vec3(reach), b.max + Vec3(reach)});
        }
    }

    float operator()(Vec3 p) const {
        float d = reach_;
        for (size_t i = 0; i < shapes_.size(); ++i)
            if (near_[i].Contains(p)) d = SmoothMin(d, SignedDistance(shapes_[i], p), blend_);
        return d;
    }

    Vec3 Gradient(Vec3 p, float step) const {
        const Vec3 dx{step, 0, 0}, dy{0, step, 0}, dz{0, 0, step};
        return Vec3((*this)(p + dx) - (*this)(p - dx), (*this)(p + dy) - (*this)(p - dy), (*this)(p + dz) - (*this)(p - dz)) /
               (2 * step);
    }

    [[nodiscard]] Bounds bounds() const {
        Bounds all = near_.front();
        for (const Bounds& b : near_) {
            all.Encapsulate(b.min);
            all.Encapsulate(b.max);
        }
        return all;
    }

private:
    const std::vector<Shape>& shapes_;
    float blend_, reach_;
    std::vector<Bounds> near_;
};

int Nearest(const std::vector<Shape>& shapes, Vec3 p) {
    int best = 0;
    float bestDistance = SignedDistance(shapes.front(), p);
    for (size_t i = 1; i < shapes.size(); ++i)
        if (const float d = SignedDistance(shapes[i], p); d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    return best;
}

}  // namespace

Surface SmoothUnion(const std::vector<Shape>& shapes, SurfaceOptions options) {
    Surface out;
    out.mesh.submeshes.resize(1);
    if (shapes.empty()) return out;
    const float cell = options.cell;
    const float margin = options.blend + 2 * cell;
    const Field field(shapes, options.blend, margin);
    const Bounds box = field.bounds();
    const Vec3 origin = box.min;
    std::array<int, 3> n{};  // grid points along each axis
    for (int a = 0; a < 3; ++a) n[static_cast<size_t>(a)] = static_cast<int>(std::ceil(box.size()[a] / cell)) + 1;
    const auto index = [&](int i, int j, int k) { return (static_cast<size_t>(k) * static_cast<size_t>(n[1]) + static_cast<size_t>(j)) * static_cast<size_t>(n[0]) + static_cast<size_t>(i); };
    const auto point = [&](int i, int j, int k) { return origin + cell * Vec3(i, j, k); };

    std::vector<float> value(static_cast<size_t>(n[0]) * static_cast<size_t>(n[1]) * static_cast<size_t>(n[2]));
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) value[index(i, j, k)] = field(point(i, j, k));

    // One vertex a cell the surface passes through: the mean of its edges' crossings, then drawn onto the
    // surface along the field's gradient, kept near its cell so neighbouring quads never fold.
    Mesh& mesh = out.mesh;
    std::vector<int32_t> vertexOf(value.size(), -1);  // by the cell's lowest corner
    for (int k = 0; k + 1 < n[2]; ++k)
        for (int j = 0; j + 1 < n[1]; ++j)
            for (int i = 0; i + 1 < n[0]; ++i) {
                std::array<float, 8> corner{};
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    corner[static_cast<size_t>(c)] = value[index(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1))];
                    inside += corner[static_cast<size_t>(c)] < 0 ? 1 : 0;
                }
                if (inside == 0 || inside == 8) continue;
                Vec3 sum(0);
                int crossings = 0;
                for (int c = 0; c < 8; ++c)
                    for (int axis = 0; axis < 3; ++axis) {
                        const int d = c | (1 << axis);
                        if (d == c) continue;
                        const float a = corner[static_cast<size_t>(c)], b = corner[static_cast<size_t>(d)];
                        if ((a < 0) == (b < 0)) continue;
                        const Vec3 pa(c & 1, (c >> 1) & 1, (c >> 2) & 1), pb(d & 1, (d >> 1) & 1, (d >> 2) & 1);
                        sum += glm::mix(pa, pb, a / (a - b));
                        ++crossings;
                    }
                const Vec3 low = point(i, j, k);
                Vec3 p = low + cell * sum / static_cast<float>(crossings);
                if (const Vec3 g = field.Gradient(p, 0.25f * cell); glm::dot(g, g) > 1e-8f)
                    p = glm::clamp(p - field(p) * g / glm::dot(g, g), low - Vec3(0.5f * cell), low + Vec3(1.5f * cell));
                vertexOf[index(i, j, k)] = static_cast<int32_t>(mesh.positions.size());
                mesh.positions.push_back(p);
            }

    // A quad across each grid edge the surface crosses, from the four cells around that edge, facing out
    // of the solid; split along its shorter diagonal.
    auto& triangles = mesh.submeshes[0];
    for (int k = 1; k + 1 < n[2]; ++k)
        for (int j = 1; j + 1 < n[1]; ++j)
            for (int i = 1; i + 1 < n[0]; ++i) {
                const std::array<int, 3> at{i, j, k};
                const float here = value[index(i, j, k)];
                for (int axis = 0; axis < 3; ++axis) {
                    std::array<int, 3> next = at;
                    ++next[static_cast<size_t>(axis)];
                    const float there = value[index(next[0], next[1], next[2])];
                    if ((here < 0) == (there < 0)) continue;
                    // The cells around the edge, in the order of the two other axes: wound round +axis.
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    std::array<uint32_t, 4> quad{};
                    const std::array<std::pair<int, int>, 4> around{{{-1, -1}, {0, -1}, {0, 0}, {-1, 0}}};
                    bool complete = true;
                    for (size_t q = 0; q < 4; ++q) {
                        std::array<int, 3> c = at;
                        c[static_cast<size_t>(u)] += around[q].first;
                        c[static_cast<size_t>(v)] += around[q].second;
                        const int32_t vertex = vertexOf[index(c[0], c[1], c[2])];
                        complete = complete && vertex >= 0;
                        quad[q] = static_cast<uint32_t>(std::max(vertex, 0));
                    }
                    if (!complete) continue;  // cannot happen for a crossing inside the grid; kept safe
                    if (here >= 0) std::swap(quad[1], quad[3]);  // the solid lies on the far side: face back
                    const auto& P = mesh.positions;
                    if (glm::distance(P[quad[0]], P[quad[2]]) <= glm::distance(P[quad[1]], P[quad[3]]))
                        triangles.insert(triangles.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
                    else
                        triangles.insert(triangles.end(), {quad[0], quad[1], quad[3], quad[1], quad[2], quad[3]});
                }
            }

    if (options.tolerance > 0) {
        SimplifiedMesh fewer = Simplify(mesh.positions, triangles, options.tolerance, options.longestEdge);
        mesh.positions = std::move(fewer.positions);
        triangles = std::move(fewer.triangles);
    }
    for (const Vec3& p : mesh.positions) {
        const Vec3 g = field.Gradient(p, 0.25f * cell);
        mesh.normals.push_back(glm::dot(g, g) > 1e-12f ? glm::normalize(g) : kUp);
    }

    out.owner.reserve(triangles.size() / 3);
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vec3 middle = (mesh.positions[triangles[t]] + mesh.positions[triangles[t + 1]] + mesh.positions[triangles[t + 2]]) / 3.0f;
        out.owner.push_back(Nearest(shapes, middle));
    }
    return out;
}

Mesh PiecesByShape(const Surface& surface, const std::vector<Shape>& shapes, int submeshes) {
    const Mesh& whole = surface.mesh;
    const std::vector<uint32_t>& triangles = whole.submeshes[0];
    const size_t triangleCount = triangles.size() / 3, vertexCount = whole.positions.size();
    // Each piece takes its own triangles and every triangle touching one of its corners.
    std::vector<std::vector<int>> ownersAt(vertexCount);
    for (size_t t = 0; t < triangleCount; ++t)
        for (size_t c = 0; c < 3; ++c) {
            auto& owners = ownersAt[triangles[3 * t + c]];
            if (std::find(owners.begin(), owners.end(), surface.owner[t]) == owners.end()) owners.push_back(surface.owner[t]);
        }
    Mesh out;
    out.submeshes.resize(static_cast<size_t>(submeshes));
    std::vector<std::vector<int>> piecesAt(vertexCount);  // the pieces holding a copy of each corner, in order
    std::vector<uint32_t> copy(vertexCount);
    for (int piece = 0; piece < static_cast<int>(shapes.size()); ++piece) {
        std::vector<size_t> taken;
        for (size_t t = 0; t < triangleCount; ++t)
            for (size_t c = 0; c < 3; ++c) {
                const auto& owners = ownersAt[triangles[3 * t + c]];
                if (std::find(owners.begin(), owners.end(), piece) == owners.end()) continue;
                taken.push_back(t);
                break;
            }
        if (taken.empty()) continue;
        std::vector<bool> copied(vertexCount, false);
        auto& sub = out.submeshes[static_cast<size_t>(shapes[static_cast<size_t>(piece)].color)];
        for (size_t t : taken)
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t v = triangles[3 * t + c];
                if (!copied[v]) {
                    copied[v] = true;
                    const auto rank = static_cast<float>(piecesAt[v].size());
                    piecesAt[v].push_back(piece);
                    copy[v] = static_cast<uint32_t>(out.positions.size());
                    out.positions.push_back(whole.positions[v] - whole.normals[v] * (kHair * rank));
                    out.normals.push_back(whole.normals[v]);
                }
                sub.push_back(copy[v]);
            }
    }
    return out;
}

int OpenEdges(const Mesh& mesh) {
    const std::vector<uint32_t> weld = WeldedCorners(mesh.positions);
    std::map<std::pair<uint32_t, uint32_t>, int> uses;  // by the edge's lower corner first: + one way, - the other
    for (const auto& sub : mesh.submeshes)
        for (size_t t = 0; t + 2 < sub.size(); t += 3)
            for (size_t c = 0; c < 3; ++c) {
                const uint32_t a = weld[sub[t + c]], b = weld[sub[t + (c + 1) % 3]];
                uses[{std::min(a, b), std::max(a, b)}] += a < b ? 1 : -1;
            }
    return static_cast<int>(std::count_if(uses.begin(), uses.end(), [](const auto& use) { return use.second != 0; }));
}

}  // namespace chiselry::tools
