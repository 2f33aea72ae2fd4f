/*
 * Builds a second set of texture coordinates by cutting a mesh into flat pieces, and can check the
 * result for doubly covered texels. The layout groups triangles with a union-find, projects each
 * group along its axis, moves triangles that overlap within a group into charts of their own, and
 * packs all bounding boxes into one square. Only then does it build new vertices, because a
 * vertex's coordinate needs its chart's final offset and the final side. Charts refer to triangles
 * by position in one flat index list, so that list and the per-triangle directions must stay
 * unchanged throughout.
 */
#include "tools/uv_charts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

namespace chiselry::tools {
namespace {

struct Chart {
    std::vector<size_t> triangles;  // first index of each, into the flat triangle list
    // Starts inside out, so the first point taken in sets both corners.
    Vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    Vec2 offset{0, 0};  // where its corner lands in the atlas, in world units
};

// Index of the axis the normal turns to most, 0..5: +x, -x, +y, -y, +z, -z.
int Direction(Vec3 n) {
    // Only the proportions of n matter, so it need not be unit length. Ties go to x, then y, and a
    // zero normal from a degenerate triangle gives 0.
    const Vec3 a = glm::abs(n);
    const int axis = a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2);
    return axis * 2 + (n[axis] < 0 ? 1 : 0);
}

// The flat coordinates of a point seen along a direction, turned so that the chart is not mirrored.
Vec2 Project(Vec3 p, int direction) {
    // Taking the next two axes in cyclic order keeps the handedness, and a negative direction
    // flips the first coordinate. For direction 3, point (1, 2, 3) gives q = (3, 1) and the result
    // (-3, 1).
    const int axis = direction / 2;
    const Vec2 q(p[(axis + 1) % 3], p[(axis + 2) % 3]);
    return direction % 2 ? Vec2(-q.x, q.y) : q;
}

// Root of i's set. Each step also points a node at its grandparent, which shortens later searches
// without recursion.
int Find(std::vector<int>& parent, int i) {
    while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
    return i;
}

// Shelves, tallest charts first; false when they do not fit a square of `side` world units.
bool Pack(std::vector<Chart>& charts, const std::vector<size_t>& order, float side, float pad) {
    float x = 0, y = 0, shelf = 0;
    for (size_t c : order) {
        Chart& chart = charts[c];
        const Vec2 size = chart.max - chart.min + 2 * pad;
        // A new shelf starts above the tallest chart of the last one. With side 1, padded sizes
        // 0.6 x 0.5 and 0.5 x 0.4 do not fit side by side, so the second goes to x = 0, y = 0.5.
        if (x + size.x > side) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Tested after the shelf change, so a chart wider than the whole square fails here.
        // Offsets already written are overwritten by the next attempt.
        if (size.x > side || y + size.y > side) return false;
        chart.offset = Vec2(x, y) + pad;
        x += size.x;
        shelf = std::max(shelf, size.y);
    }
    return true;
}

// Whether two flat triangles share more than an edge or a corner: no axis of their edges parts them.
bool Overlap(const std::array<Vec2, 3>& a, const std::array<Vec2, 3>& b, float tolerance) {
    for (const auto* t : {&a, &b})
        for (size_t e = 0; e < 3; ++e) {
            const Vec2 edge = (*t)[(e + 1) % 3] - (*t)[e];
            const Vec2 axis(-edge.y, edge.x);
            const float length = glm::length(axis);
            // A collapsed edge has no direction to test, and dividing by its length would fail.
            if (length < 1e-12f) continue;
            float loA = std::numeric_limits<float>::max(), hiA = std::numeric_limits<float>::lowest(), loB = loA, hiB = hiA;
            for (const Vec2& p : a) {
                loA = std::min(loA, glm::dot(p, axis) / length);
                hiA = std::max(hiA, glm::dot(p, axis) / length);
            }
            for (const Vec2& p : b) {
                loB = std::min(loB, glm::dot(p, axis) / length);
                hiB = std::max(hiB, glm::dot(p, axis) / length);
            }
            // The division by length makes these true distances, comparable with the tolerance.
            // Triangles sharing an edge span, say, 0 to 1 and 1 to 2, and so count as apart.
            if (hiA <= loB + tolerance || hiB <= loA + tolerance) return false;
        }
    return true;
}

// The triangles of a chart whose flat images overlap another of its triangles: where a surface folds back
// along the chart's direction, as a thin part of a carved surface can. Neighbours found through a grid.
std::vector<size_t> Folded(const std::vector<std::array<Vec2, 3>>& flat) {
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    float sizes = 0;
    for (const auto& t : flat) {
        const Vec2 tlo = glm::min(t[0], glm::min(t[1], t[2])), thi = glm::max(t[0], glm::max(t[1], t[2]));
        lo = glm::min(lo, tlo);
        hi = glm::max(hi, thi);
        sizes += std::max(thi.x - tlo.x, thi.y - tlo.y);
    }
    // Cells are twice the mean triangle extent, so a typical triangle touches few of them. The
    // list must not be empty, since the mean divides by its size.
    const float cell = std::max(2 * sizes / static_cast<float>(flat.size()), 1e-6f);
    const float tolerance = 1e-5f * cell;
    // The extra column and row hold points on the far edge: a width of 4 with cells of 2 gives
    // three columns, and x = 4 falls in the last.
    const int columns = static_cast<int>((hi.x - lo.x) / cell) + 1, rows = static_cast<int>((hi.y - lo.y) / cell) + 1;
    std::vector<std::vector<size_t>> grid(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    const auto cells = [&](const std::array<Vec2, 3>& t, auto visit) {
        const Vec2 tlo = (glm::min(t[0], glm::min(t[1], t[2])) - lo) / cell, thi = (glm::max(t[0], glm::max(t[1], t[2])) - lo) / cell;
        for (int y = static_cast<int>(tlo.y); y <= std::min(rows - 1, static_cast<int>(thi.y)); ++y)
            for (int x = static_cast<int>(tlo.x); x <= std::min(columns - 1, static_cast<int>(thi.x)); ++x)
                visit(grid[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)]);
    };
    std::vector<bool> folded(flat.size(), false);
    // Each triangle meets only those entered before it and joins a bucket after the comparison, so
    // it is never tested against itself. A pair sharing several cells is tested again, which
    // changes nothing.
    for (size_t i = 0; i < flat.size(); ++i)
        cells(flat[i], [&](std::vector<size_t>& bucket) {
            for (size_t j : bucket)
                if (Overlap(flat[i], flat[j], tolerance)) folded[i] = folded[j] = true;
            bucket.push_back(i);
        });
    // Ascending order matters: the caller walks this list in step with its triangles.
    std::vector<size_t> out;
    for (size_t i = 0; i < flat.size(); ++i)
        if (folded[i]) out.push_back(i);
    return out;
}

}  // namespace

void LayOutUv1(Mesh& mesh, float gutter) {
    // Triangles with their face's direction.
    std::vector<uint32_t> flat;
    // Running ends of the submeshes in the flat list, used to cut it up again at the end.
    // Submeshes of 6 and 3 indices give 6 and 9.
    std::vector<size_t> submeshEnds;
    for (const auto& s : mesh.submeshes) {
        flat.insert(flat.end(), s.begin(), s.end());
        submeshEnds.push_back(flat.size());
    }
    const size_t triangles = flat.size() / 3;
    std::vector<int> direction(triangles);
    for (size_t t = 0; t < triangles; ++t) {
        const Vec3 a = mesh.positions[flat[3 * t]], b = mesh.positions[flat[3 * t + 1]], c = mesh.positions[flat[3 * t + 2]];
        direction[t] = Direction(glm::cross(b - a, c - a));
    }
    // Charts: triangles of one direction joined through shared corners.
    const size_t vertices = mesh.positions.size();
    // One node per vertex and direction, so a vertex on a ridge does not join faces of different
    // directions. Vertex 7 in direction 3 is node 45. Corners are shared by index, not by
    // position.
    std::vector<int> parent(vertices * 6);
    std::iota(parent.begin(), parent.end(), 0);
    const auto node = [&](size_t t, int k) { return static_cast<int>(flat[3 * t + static_cast<size_t>(k)] * 6 + static_cast<uint32_t>(direction[t])); };
    for (size_t t = 0; t < triangles; ++t)
        for (int k = 1; k < 3; ++k) parent[static_cast<size_t>(Find(parent, node(t, 0)))] = Find(parent, node(t, k));
    std::map<int, size_t> chartOf;
    std::vector<Chart> charts;
    for (size_t t = 0; t < triangles; ++t) {
        // Charts are numbered by their first triangle, which keeps the result the same from run to
        // run.
        const auto [it, added] = chartOf.emplace(Find(parent, node(t, 0)), charts.size());
        if (added) charts.emplace_back();
        Chart& chart = charts[it->second];
        chart.triangles.push_back(3 * t);
        for (int k = 0; k < 3; ++k) {
            const Vec2 p = Project(mesh.positions[flat[3 * t + static_cast<size_t>(k)]], direction[t]);
            chart.min = glm::min(chart.min, p);
            chart.max = glm::max(chart.max, p);
        }
    }
    if (charts.empty()) return;
    // A fold gives each of its triangles a chart of its own.
    for (size_t c = 0, count = charts.size(); c < count; ++c) {
        std::vector<std::array<Vec2, 3>> images;
        for (size_t first : charts[c].triangles) {
            std::array<Vec2, 3>& image = images.emplace_back();
            for (size_t k = 0; k < 3; ++k) image[k] = Project(mesh.positions[flat[first + k]], direction[first / 3]);
        }
        // The indices returned count within images, which runs parallel to this chart's triangle
        // list.
        const std::vector<size_t> folded = Folded(images);
        if (folded.empty()) continue;
        std::vector<size_t> kept;
        size_t next = 0;
        for (size_t i = 0; i < charts[c].triangles.size(); ++i) {
            if (next < folded.size() && folded[next] == i) {
                ++next;
                // Appending may move the whole vector, so charts[c] is looked up anew each time.
                // The outer loop's count was fixed beforehand, so these single charts are not
                // examined again.
                Chart& alone = charts.emplace_back();
                alone.triangles = {charts[c].triangles[i]};
                for (const Vec2& p : images[i]) {
                    alone.min = glm::min(alone.min, p);
                    alone.max = glm::max(alone.max, p);
                }
                continue;
            }
            kept.push_back(i);
        }
        // Rebuilt from the remaining triangles so that its bounds shrink to fit them.
        Chart rest;
        for (size_t i : kept) {
            rest.triangles.push_back(charts[c].triangles[i]);
            for (const Vec2& p : images[i]) {
                rest.min = glm::min(rest.min, p);
                rest.max = glm::max(rest.max, p);
            }
        }
        charts[c] = std::move(rest);
    }
    // A chart whose triangles all folded is left empty with inside-out bounds, which would make
    // the summed area infinite.
    std::erase_if(charts, [](const Chart& chart) { return chart.triangles.empty(); });

    std::vector<size_t> order(charts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const float ha = charts[a].max.y - charts[a].min.y, hb = charts[b].max.y - charts[b].min.y;
        // The index breaks ties, since the sort is not stable.
        return ha != hb ? ha > hb : a < b;
    });
    double area = 0;
    for (const Chart& c : charts) area += double((c.max.x - c.min.x) * (c.max.y - c.min.y));
    // The bare area of the boxes is the lower limit, and the side grows by 3% until packing
    // succeeds: 2, then 2.06. The gutter scales along, so it stays the same share of the texture.
    float side = static_cast<float>(std::sqrt(area));
    while (!Pack(charts, order, side, gutter * side)) side *= 1.03f;

    // New corners, one per chart that uses each old one.
    Mesh out;
    // The mesh is rebuilt from scratch, so any field not copied here is lost, as are vertices no
    // triangle uses.
    out.name = mesh.name;
    out.version = mesh.version + 1;
    const bool normals = mesh.normals.size() == vertices, uv0 = mesh.uv0.size() == vertices;
    // Keyed by chart and old vertex: a cube corner shared by three faces becomes three vertices,
    // while triangles within one chart go on sharing theirs.
    std::map<std::pair<size_t, uint32_t>, uint32_t> copies;
    std::vector<uint32_t> remapped(flat.size());
    for (size_t c = 0; c < charts.size(); ++c)
        for (size_t first : charts[c].triangles)
            for (size_t k = first; k < first + 3; ++k) {
                const uint32_t v = flat[k];
                const auto [it, added] = copies.emplace(std::pair{c, v}, static_cast<uint32_t>(out.positions.size()));
                if (added) {
                    out.positions.push_back(mesh.positions[v]);
                    if (normals) out.normals.push_back(mesh.normals[v]);
                    if (uv0) out.uv0.push_back(mesh.uv0[v]);
                    const Vec2 p = Project(mesh.positions[v], direction[first / 3]);
                    // Moves the chart's lower corner to its offset, then scales to the unit
                    // square. With offset 0.5, min 2, p 3 and side 4 this gives 1.5 / 4 = 0.375.
                    out.uv1.push_back((charts[c].offset + p - charts[c].min) / side);
                }
                // Written at the triangle's old place, so triangle order and submesh membership
                // survive the walk by chart.
                remapped[k] = it->second;
            }
    size_t begin = 0;
    for (size_t end : submeshEnds) {
        out.submeshes.emplace_back(remapped.begin() + static_cast<std::ptrdiff_t>(begin), remapped.begin() + static_cast<std::ptrdiff_t>(end));
        begin = end;
    }
    mesh = std::move(out);
}

// Rasterises every triangle and counts the texels hit more than once. Needs a uv1 entry for each
// vertex used.
int OverlappingUv1Texels(const Mesh& mesh, int size) {
    std::vector<uint8_t> hits(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    const auto cross = [](Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; };
    for (const auto& s : mesh.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            const Vec2 a = mesh.uv1[s[i]] * float(size), b = mesh.uv1[s[i + 1]] * float(size), c = mesh.uv1[s[i + 2]] * float(size);
            const float area = cross(b - a, c - a);
            if (std::abs(area) < 1e-12f) continue;
            const Vec2 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
            for (int y = std::max(0, int(lo.y)); y <= std::min(size - 1, int(hi.y)); ++y)
                for (int x = std::max(0, int(lo.x)); x <= std::min(size - 1, int(hi.x)); ++x) {
                    const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                    // Dividing by the signed area makes the weights positive inside for either
                    // winding. For (0,0), (4,0), (0,4) and centre (1.5, 0.5) they are 0.5, 0.375
                    // and 0.125.
                    const float w0 = cross(b - p, c - p) / area, w1 = cross(c - p, a - p) / area, w2 = 1 - w0 - w1;
                    const float eps = 1e-4f;  // strictly inside: a shared edge is no overlap
                    if (w0 > eps && w1 > eps && w2 > eps) {
                        uint8_t& h = hits[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)];
                        // Stopping at 2 keeps the byte from wrapping and lets the final count look
                        // for a single value.
                        h = static_cast<uint8_t>(std::min(h + 1, 2));
                    }
                }
        }
    return static_cast<int>(std::count(hits.begin(), hits.end(), 2));
}

}  // namespace chiselry::tools
