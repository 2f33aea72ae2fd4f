#include "platform/slice/mesh_slicer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "platform/random.h"

namespace chiselry {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// ---------------------------------------------------------------- meshes

void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uv0.push_back(uv);
    m.uv1.push_back(uv);
}

void AddQuad(Mesh& m, const Vec3 (&p)[4], Vec3 n) {
    const auto base = uint32_t(m.positions.size());
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) AddVertex(m, p[i], n, uv[i]);
    m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// An axis-aligned box, each face its own four vertices (hard edges, as the art has them); inward for a cavity.
void AddBox(Mesh& m, Vec3 half, bool inward = false) {
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {1.0f, -1.0f}) {
            Vec3 n(0), j(0), k(0);
            n[axis] = s;
            j[(axis + 1) % 3] = half[(axis + 1) % 3];
            k[(axis + 2) % 3] = half[(axis + 2) % 3];
            const Vec3 c = n * half[axis];
            const bool flip = (s < 0) != inward;
            if (!flip)
                AddQuad(m, {c - j - k, c + j - k, c + j + k, c - j + k}, inward ? -n : n);
            else
                AddQuad(m, {c - j - k, c - j + k, c + j + k, c + j - k}, inward ? -n : n);
        }
}

Mesh Cube() {
    Mesh m;
    m.submeshes.resize(1);
    AddBox(m, Vec3(1));
    return m;
}

// A box with a cavity holding a smaller box: a cut through the middle has an island in a hole.
Mesh HollowCube() {
    Mesh m;
    m.submeshes.resize(1);
    AddBox(m, Vec3(1));
    AddBox(m, Vec3(0.6f), true);
    AddBox(m, Vec3(0.25f));
    return m;
}

// Angles from whole steps, so seam and pole copies land on bit-identical positions.
Mesh UvSphere(int rings = 16, int segments = 32) {
    Mesh m;
    m.submeshes.resize(2);  // two material slots: upper and lower half
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segments; ++j) {
            const float theta = kPi * float(i) / float(rings), phi = 2 * kPi * float(j % segments) / float(segments);
            const float s = (i == 0 || i == rings) ? 0.0f : std::sin(theta);
            const Vec3 p{s * std::cos(phi), std::cos(theta), s * std::sin(phi)};
            AddVertex(m, p, p, {float(j) / float(segments), float(i) / float(rings)});
        }
    auto at = [&](int i, int j) { return uint32_t(i * (segments + 1) + j); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            auto& slot = m.submeshes[i < rings / 2 ? 0 : 1];
            if (i != 0) slot.insert(slot.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            if (i != rings - 1) slot.insert(slot.end(), {at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
    return m;
}

Mesh Torus(float major = 1, float minor = 0.35f, int segments = 32, int sides = 16) {
    Mesh m;
    m.submeshes.resize(1);
    for (int i = 0; i <= segments; ++i)
        for (int j = 0; j <= sides; ++j) {
            const float u = 2 * kPi * float(i % segments) / float(segments),
                        v = 2 * kPi * float(j % sides) / float(sides);
            const Vec3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            const Vec3 p = Vec3(major * std::cos(u), 0, major * std::sin(u)) + minor * n;
            AddVertex(m, p, n, {float(i) / float(segments), float(j) / float(sides)});
        }
    auto at = [&](int i, int j) { return uint32_t(i * (sides + 1) + j); };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            m.submeshes[0].insert(m.submeshes[0].end(),
                                  {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    return m;
}

// The L (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) pushed out along z from -0.5 to 0.5: volume 3.
Mesh LShape() {
    Mesh m;
    m.submeshes.resize(1);
    const Vec2 l[6] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = l[i], q = l[(i + 1) % 6];
        AddQuad(m, {{p, -0.5f}, {q, -0.5f}, {q, 0.5f}, {p, 0.5f}}, glm::normalize(Vec3(q.y - p.y, p.x - q.x, 0)));
    }
    for (float z : {0.5f, -0.5f}) {
        const auto base = uint32_t(m.positions.size());
        for (const Vec2& p : l) AddVertex(m, {p, z}, {0, 0, z * 2}, p * 0.5f);
        // A fan from the reflex corner (1,1), vertex 3.
        for (uint32_t a : {4u, 5u, 0u, 1u}) {
            const uint32_t b = (a + 1) % 6;
            if (z > 0)
                m.submeshes[0].insert(m.submeshes[0].end(), {base + 3, base + a, base + b});
            else
                m.submeshes[0].insert(m.submeshes[0].end(), {base + 3, base + b, base + a});
        }
    }
    return m;
}

// ---------------------------------------------------------------- measures

float Volume(const Mesh& m) {
    double v = 0;
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3)
            v += glm::dot(m.positions[s[i]], glm::cross(m.positions[s[i + 1]], m.positions[s[i + 2]]));
    return float(v / 6);
}

float Area(const Mesh& m, const std::vector<uint32_t>& s) {
    double a = 0;
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
        const Vec3 p = m.positions[s[i]];
        a += glm::length(glm::cross(m.positions[s[i + 1]] - p, m.positions[s[i + 2]] - p)) / 2;
    }
    return float(a);
}

float Area(const Mesh& m) {
    float a = 0;
    for (const auto& s : m.submeshes) a += Area(m, s);
    return a;
}

// Empty when every edge, vertices welded by position, is met once in each direction; else the first fault.
std::string OpenEdge(const Mesh& m) {
    using Key = std::tuple<float, float, float>;
    std::map<Key, int> ids;
    auto id = [&](uint32_t v) {
        const Vec3 p = m.positions[v] + Vec3(0.0f);
        return ids.emplace(Key{p.x, p.y, p.z}, int(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (const auto& s : m.submeshes)
        for (size_t i = 0; i + 2 < s.size(); i += 3)
            for (int k = 0; k < 3; ++k) ++edges[{id(s[i + k]), id(s[i + (k + 1) % 3])}];
    for (const auto& [e, n] : edges) {
        const auto back = edges.find({e.second, e.first});
        const int reverse = back == edges.end() ? 0 : back->second;
        if (n != 1 || reverse != 1 || e.first == e.second)
            return "edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " met " + std::to_string(n) +
                   " times, reversed " + std::to_string(reverse) + " times";
    }
    return {};
}

// ---------------------------------------------------------------- cuts

struct Cut {
    const char* name;
    Mesh (*make)();
    SlicePlane plane;
    float capArea;  // expected, NaN when not worked out
    float tolerance;
};

constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

const Cut kCuts[] = {
    {"CubeMiddle", Cube, {{0, 0, 0}, {0, 1, 0}}, 4, 1e-4f},
    {"CubeThroughEdges", Cube, {{0, 0, 0}, {1, 1, 0}}, 4 * std::numbers::sqrt2_v<float>, 1e-4f},
    {"CubeThroughThreeCorners", Cube, {{1, 1, -1}, {1, 1, 1}}, 2 * std::numbers::sqrt3_v<float>, 1e-4f},
    {"CubeOblique", Cube, {{0.1f, 0.2f, -0.1f}, {1, 2, 3}}, kUnknown, 0},
    {"CubeNearFace", Cube, {{0, 0.999f, 0}, {0.01f, 1, 0}}, kUnknown, 0},
    {"SphereEquatorOnVertices", [] { return UvSphere(); }, {{0, 0, 0}, {0, 1, 0}}, kPi, 0.02f},
    {"SphereOffCentre", [] { return UvSphere(); }, {{0, 0, 0.5f}, {0.3f, -0.2f, 1}}, kUnknown, 0},
    {"TorusFlatAnnulus", [] { return Torus(); }, {{0, 0, 0}, {0, 1, 0}}, 4 * kPi * 0.35f, 0.02f},
    {"TorusAcrossHoleTwoDiscs", [] { return Torus(); }, {{0, 0, 0}, {1, 0, 0}}, 2 * kPi * 0.35f * 0.35f, 0.03f},
    {"TorusTilted", [] { return Torus(); }, {{0, 0.1f, 0}, {0.2f, 1, 0.1f}}, kUnknown, 0},
    {"LShapeAlongStep", LShape, {{0, 1, 0}, {0, 1, 0}}, 1, 1e-4f},
    {"LShapeStepFromBelow", LShape, {{0, 1, 0}, {0, -1, 0}}, 1, 1e-4f},
    {"LShapeTallPart", LShape, {{0.5f, 0, 0}, {1, 0, 0}}, 2, 1e-4f},
    {"LShapeOblique", LShape, {{1, 1, 0}, {1, 1, 0.3f}}, kUnknown, 0},
    {"IslandInAHole", HollowCube, {{0, 0.1f, 0}, {0, 1, 0}}, 4 - 1.44f + 0.25f, 1e-4f},
    {"IslandInAHoleOblique", HollowCube, {{0, 0, 0}, {0.2f, 1, 0.4f}}, kUnknown, 0},
};

class SliceCutTest : public ::testing::TestWithParam<Cut> {};

TEST_P(SliceCutTest, PiecesAreClosedAndKeepVolumeAndArea) {
    const Cut& cut = GetParam();
    const Mesh source = cut.make();
    ASSERT_EQ(OpenEdge(source), "");
    ASSERT_GT(Volume(source), 0);
    const UvRegion region{{0.25f, 0.5f}, {0.75f, 1.0f}};

    MeshSlicer slicer;
    const auto result = slicer.Slice(source, cut.plane, region);
    ASSERT_TRUE(result.has_value());
    const Vec3 n = glm::normalize(cut.plane.normal);
    float capAreas[2];
    int i = 0;
    for (const Mesh* piece : {&result->above, &result->below}) {
        SCOPED_TRACE(i == 0 ? "above" : "below");
        EXPECT_EQ(OpenEdge(*piece), "");
        EXPECT_GT(Volume(*piece), 0);
        ASSERT_EQ(piece->submeshes.size(), source.submeshes.size() + 1);
        ASSERT_EQ(piece->normals.size(), piece->positions.size());
        ASSERT_EQ(piece->uv0.size(), piece->positions.size());
        ASSERT_EQ(piece->uv1.size(), piece->positions.size());
        const float side = i == 0 ? 1.0f : -1.0f;
        for (const Vec3& p : piece->positions) EXPECT_GE(side * glm::dot(p - cut.plane.point, n), -1e-4f);
        const auto& cap = piece->submeshes.back();
        for (uint32_t v : cap) {
            EXPECT_NEAR(glm::dot(piece->normals[v], -side * n), 1, 1e-5f);
            const Vec2 uv = piece->uv0[v];
            EXPECT_TRUE(uv.x >= region.min.x && uv.y >= region.min.y && uv.x <= region.max.x && uv.y <= region.max.y)
                << uv.x << "," << uv.y;
        }
        capAreas[i++] = Area(*piece, cap);
    }
    EXPECT_NEAR(Volume(result->above) + Volume(result->below), Volume(source), 1e-4f * Volume(source));
    EXPECT_NEAR(Area(result->above) + Area(result->below) - capAreas[0] - capAreas[1], Area(source),
                1e-4f * Area(source));
    EXPECT_NEAR(capAreas[0], capAreas[1], 1e-4f * capAreas[0]);
    if (!std::isnan(cut.capArea)) {
        EXPECT_NEAR(capAreas[0], cut.capArea, cut.tolerance * cut.capArea);
    }
}

INSTANTIATE_TEST_SUITE_P(Slice, SliceCutTest, ::testing::ValuesIn(kCuts),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SliceTest, PlaneThatMissesOrOnlyTouchesGivesNothing) {
    const Mesh cube = Cube();
    MeshSlicer slicer;
    EXPECT_FALSE(slicer.Slice(cube, {{0, 2, 0}, {0, 1, 0}}).has_value());
    EXPECT_FALSE(slicer.Slice(cube, {{0, 1, 0}, {0, 1, 0}}).has_value());     // along the top face
    EXPECT_FALSE(slicer.Slice(cube, {{1, 1, 1}, {-1, -1, -1}}).has_value());  // touching a corner
    EXPECT_FALSE(slicer.Slice(cube, {{0, 0, 0}, {0, 0, 0}}).has_value());     // no direction
    EXPECT_FALSE(slicer.Slice(Mesh{}, {{0, 0, 0}, {0, 1, 0}}).has_value());
}

// Where a cut crosses an edge, the new vertex carries the edge's normal and uvs, interpolated: a cube's side
// faces keep their flat normals, and their uvs (0..1 over the height) read 0.5 half way up; a sphere's stay
// pointing outward.
TEST(SliceTest, CutEdgesCarryInterpolatedAttributes) {
    MeshSlicer slicer;
    const auto cube = slicer.Slice(Cube(), {{0, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(cube.has_value());
    int seen = 0;
    for (size_t v = 0; v < cube->above.positions.size(); ++v) {
        if (std::abs(cube->above.positions[v].y) > 1e-6f || cube->above.normals[v].y != 0)
            continue;  // cap normals point down
        const Vec3 normal = cube->above.normals[v];
        EXPECT_FLOAT_EQ(glm::length(normal), 1);
        EXPECT_EQ(std::abs(normal.x) + std::abs(normal.z), 1);  // a face's own axis
        const Vec2 uv = cube->above.uv0[v];
        EXPECT_TRUE(uv.x == 0.5f || uv.y == 0.5f) << uv.x << "," << uv.y;
        EXPECT_EQ(cube->above.uv1[v], uv);
        ++seen;
    }
    EXPECT_GE(seen, 8);

    const auto sphere = slicer.Slice(UvSphere(), {{0, 0.3f, 0}, {0.2f, 1, 0}});
    ASSERT_TRUE(sphere.has_value());
    const auto& cap = sphere->below.submeshes.back();
    for (size_t v = 0; v < sphere->below.positions.size(); ++v) {
        if (std::find(cap.begin(), cap.end(), uint32_t(v)) != cap.end()) continue;
        EXPECT_GT(glm::dot(sphere->below.normals[v], glm::normalize(sphere->below.positions[v])), 0.99f);
    }
}

// Cutting into pieces that held an earlier cut (of another mesh, with more submeshes and attributes)
// gives what a fresh cut gives: nothing of the earlier cut stays behind.
TEST(SliceTest, ReusedPiecesHoldOnlyTheNewCut) {
    MeshSlicer slicer;
    SlicedMesh reused;
    ASSERT_TRUE(slicer.Slice(UvSphere(), {{0, 0.3f, 0}, {0.2f, 1, 0}}, reused));
    const uint64_t version = reused.above.version;
    Mesh plain = Cube();
    plain.normals.clear();
    plain.uv1.clear();
    const SlicePlane plane{{0, 0.2f, 0}, {0.1f, 1, 0}};
    ASSERT_TRUE(slicer.Slice(plain, plane, reused));
    const auto fresh = slicer.Slice(plain, plane);
    ASSERT_TRUE(fresh.has_value());
    for (const auto& [a, b] : {std::pair{&reused.above, &fresh->above}, std::pair{&reused.below, &fresh->below}}) {
        EXPECT_EQ(a->positions, b->positions);
        EXPECT_EQ(a->normals, b->normals);
        EXPECT_EQ(a->uv0, b->uv0);
        EXPECT_TRUE(a->uv1.empty());
        EXPECT_EQ(a->submeshes, b->submeshes);
    }
    EXPECT_NE(reused.above.version, version) << "caches of the mesh see the change";
}

// Broken data never crashes a cut: a position that is not a number refuses the cut, and a triangle with an
// index out of range is left out.
TEST(SliceTest, BrokenDataIsRefusedOrLeftOut) {
    MeshSlicer slicer;
    Mesh nan = Cube();
    nan.positions[5].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(slicer.Slice(nan, {{0, 0, 0}, {0, 1, 0}}).has_value());

    // Indices just past the vertices, past the next power of two and far out, on a slicer fresh and on one
    // that has just cut a larger mesh (whose vertices reached there).
    const Mesh larger = UvSphere();
    for (const bool reused : {false, true}) {
        for (const uint32_t bad : {24u, 25u, 31u, 32u, 63u, 999u, 0xffffffffu}) {
            SCOPED_TRACE(std::to_string(bad) + (reused ? " after a larger mesh" : ""));
            MeshSlicer cutter;
            if (reused) {
                ASSERT_TRUE(cutter.Slice(larger, {{0, 0, 0}, {0, 1, 0}}).has_value());
            }
            Mesh stray = Cube();
            ASSERT_EQ(stray.positions.size(), 24u);
            // Each with a stray corner: one with the others on the top face, one on the bottom face, one across
            // the plane.
            stray.submeshes[0].insert(stray.submeshes[0].end(), {8, 9, bad, 12, bad, 13, bad, 0, 1});
            const auto pieces = cutter.Slice(stray, {{0, 0, 0}, {0, 1, 0}});
            ASSERT_TRUE(pieces.has_value());
            EXPECT_EQ(OpenEdge(pieces->above), "");
            EXPECT_EQ(OpenEdge(pieces->below), "");
            EXPECT_NEAR(Volume(pieces->above) + Volume(pieces->below), Volume(Cube()), 1e-5f);
            const auto fresh = MeshSlicer().Slice(Cube(), {{0, 0, 0}, {0, 1, 0}});
            ASSERT_TRUE(fresh.has_value());
            EXPECT_EQ(pieces->above.triangleCount() + pieces->below.triangleCount(),
                      fresh->above.triangleCount() + fresh->below.triangleCount());
        }
    }
}

// Cut after cut, as a shatter makes them: planes through the object's origin with random directions, the
// first cutting the whole mesh, each later one a random earlier piece (never the newest while there are two
// or more; a piece already cut may be cut again). Every plane passes the point where earlier cuts meet, the
// hardest case for snapping, and the pieces grow thin.
TEST(SliceTest, ShatterOfThirtyOneCutsKeepsEveryPieceClosedAndEveryCutsVolume) {
    for (Mesh (*make)() : {+[] { return UvSphere(); }, +[] { return Torus(); }, LShape, HollowCube}) {
        const Mesh source = make();
        Random random(7);
        MeshSlicer slicer;
        std::vector<Mesh> pieces;
        for (int i = 0; i < 31; ++i) {
            const int k = pieces.empty() ? -1 : random.Range(0, int(pieces.size()) - 1);
            const Mesh& whole = k < 0 ? source : pieces[size_t(k)];
            const SlicePlane plane{{0, 0, 0}, glm::normalize(random.InsideUnitSphere())};
            auto result = slicer.Slice(whole, plane);
            if (!result) continue;
            SCOPED_TRACE("cut " + std::to_string(i));
            EXPECT_EQ(OpenEdge(result->above), "");
            EXPECT_EQ(OpenEdge(result->below), "");
            EXPECT_GT(Volume(result->above), 0);
            EXPECT_GT(Volume(result->below), 0);
            EXPECT_NEAR(Volume(result->above) + Volume(result->below), Volume(whole), 1e-4f * Volume(source));
            pieces.push_back(std::move(result->above));
            pieces.push_back(std::move(result->below));
        }
        EXPECT_GT(pieces.size(), 20u);
    }
}

}  // namespace
}  // namespace chiselry
