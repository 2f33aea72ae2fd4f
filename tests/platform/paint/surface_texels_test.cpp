/*
 * Checks the bake that turns a mesh's uv1 layout into a list of texels, each with the point of the
 * surface that it shows. Covered texels have their centre inside a triangle; gutter texels lie in
 * a band around the islands, carry a flag and borrow the nearest border point. The tests compare
 * the bake with brute-force geometry worked out here, then check the grid of cells that files the
 * entries, the choice of texture size, the error texts and how long a bake is reused.
 */
#include "platform/paint/surface_texels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "paint_meshes.h"
#include "platform/random.h"

namespace chiselry {
namespace {

using painttest::MakeFold;
using painttest::MakeSquare;

// `n` counts entries of the baked list, which is ordered by cell; the texel's place in the texture
// comes from texel[n].
Vec3 PointOf(const SurfaceTexels& t, size_t n) { return t.point(n); }

TEST(SurfaceTexelsTest, EveryTexelOfTheSquareGetsThePointUnderItsCentreOnce) {
    const SurfaceTexels t = BakeSurfaceTexels(*MakeSquare(), 1, 64, 64);
    ASSERT_EQ(t.coveredTexels, 64 * 64);
    ASSERT_EQ(t.count(), 64u * 64u) << "no gutter outside the texture, and the diagonal's texels once each";
    std::set<uint32_t> seen;
    for (size_t n = 0; n < t.count(); ++n) {
        const uint32_t texel = t.texel[n];
        EXPECT_FALSE(texel & SurfaceTexels::kGutter);
        // insert reports false for a texel met before, which would mean that both triangles
        // claimed one on the diagonal.
        EXPECT_TRUE(seen.insert(texel).second);
        // On this square uv1 equals (x, y), so texel (10, 20) must hold the point (10.5 / 64, 20.5
        // / 64, 0) = (0.164, 0.320, 0).
        const Vec3 expected((t.texelX(texel) + 0.5f) / 64, (t.texelY(texel) + 0.5f) / 64, 0);
        const Vec3 p = PointOf(t, n);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(p[axis], expected[axis], 1e-5f) << t.texelX(texel) << "," << t.texelY(texel);
    }
}

TEST(SurfaceTexelsTest, ATexelIsCoveredExactlyWhenItsCentreLiesInSomeTriangle) {
    // Triangles of every shape strewn over the texture, overlapping: long thin slivers, wide ones, tiny ones.
    Random random(11);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "strewn";
    mesh->submeshes.resize(2);
    for (int t = 0; t < 60; ++t) {
        const Vec2 centre(random.Range(0.0f, 1.0f), random.Range(0.0f, 1.0f));
        // At 128 texels a side these reach about 64, 13 and 2.6 texels from the centre. The
        // corners may fall outside 0..1, so the bake also meets triangles that stick out of the
        // texture.
        const float reach = t % 3 == 0 ? 0.5f : t % 3 == 1 ? 0.1f : 0.02f;
        for (int k = 0; k < 3; ++k) {
            const Vec2 uv = centre + reach * Vec2(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
            // The index has to be pushed before the position: the size at this moment is the
            // number the new vertex is about to get.
            mesh->submeshes[1].push_back(static_cast<uint32_t>(mesh->positions.size()));
            mesh->positions.emplace_back(uv.x, uv.y, 0);
            mesh->uv1.push_back(uv);
        }
    }
    constexpr int size = 128;
    const SurfaceTexels t = BakeSurfaceTexels(*mesh, 1, size, size);
    std::vector<int> kind(size * size, 0);  // 0 not baked, 1 covered, 2 gutter
    for (size_t n = 0; n < t.count(); ++n)
        kind[static_cast<size_t>(t.texelY(t.texel[n]) * size + t.texelX(t.texel[n]))] = t.texel[n] & SurfaceTexels::kGutter ? 2 : 1;
    int checked = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The least barycentric weight of the centre in each triangle, in doubles; centres within a hair of
            // an edge may fall either way.
            const double px = (x + 0.5) / size, py = (y + 0.5) / size;
            bool inside = false, close = false;
            for (size_t i = 0; i < mesh->uv1.size(); i += 3) {
                const Vec2 a = mesh->uv1[i], b = mesh->uv1[i + 1], c = mesh->uv1[i + 2];
                const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
                const double area = cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
                // A triangle with almost no area, measured in texels, covers no centre worth
                // checking, and dividing by its area would blow the weights up.
                if (std::abs(area) * size * size < 1e-6) continue;
                // The weight of a corner is the area of the triangle that the centre makes with
                // the two others, over the whole area. Both are signed, so the quotient is
                // positive inside whichever way the triangle winds.
                const double w0 = cross(b.x - px, b.y - py, c.x - px, c.y - py) / area;
                const double w1 = cross(c.x - px, c.y - py, a.x - px, a.y - py) / area;
                const double least = std::min({w0, w1, 1 - w0 - w1});
                // The slack of 1e-5 counts a centre lying on an edge as inside.
                inside = inside || least >= -1e-5;
                // Measures how near the least weight comes to the limit used for `inside`. One
                // close triangle is enough to leave the texel out, since rounding could settle it
                // either way.
                close = close || std::abs(least + 1e-5) < 1e-4;
            }
            if (close) continue;
            ++checked;
            // A gutter texel and one that was not baked both count as uncovered here.
            EXPECT_EQ(kind[static_cast<size_t>(y * size + x)] == 1, inside) << x << "," << y;
        }
    // Guards against a test that passes by leaving texels out: at least 14746 of the 16384 must
    // have been compared.
    EXPECT_GT(checked, size * size * 9 / 10);
}

TEST(SurfaceTexelsTest, TexelsAreFiledInTheCellThatHoldsTheirPoint) {
    const SurfaceTexels t = BakeSurfaceTexels(*MakeFold(), 1, 128, 128);
    // With a single cell the check below would say little about the filing.
    ASSERT_GT(t.cellsX * t.cellsY * t.cellsZ, 1);
    for (int k = 0; k < t.cellsZ; ++k)
        for (int j = 0; j < t.cellsY; ++j)
            for (int i = 0; i < t.cellsX; ++i) {
                const int c = t.cellIndex(i, j, k);
                const Vec3 lo = t.origin + t.cellSize * Vec3(i, j, k), hi = lo + t.cellSize;
                // Entries are sorted by cell, so cell c owns the range from cellStart[c] up to but
                // not including cellStart[c + 1]. The array therefore needs one more element than
                // there are cells.
                for (uint32_t n = t.cellStart[static_cast<size_t>(c)]; n < t.cellStart[static_cast<size_t>(c) + 1]; ++n) {
                    const Vec3 p = PointOf(t, n);
                    // The margin allows for rounding of points that lie on the wall between two
                    // cells.
                    EXPECT_TRUE(p.x >= lo.x - 1e-5f && p.y >= lo.y - 1e-5f && p.z >= lo.z - 1e-5f);
                    EXPECT_TRUE(p.x <= hi.x + 1e-5f && p.y <= hi.y + 1e-5f && p.z <= hi.z + 1e-5f);
                }
            }
}

TEST(SurfaceTexelsTest, AnIslandGetsAGutterThatIsBakedButNotCounted) {
    auto mesh = std::make_shared<Mesh>();
    painttest::AddQuad(*mesh, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f}, {0.75f, 0.75f});
    const SurfaceTexels t = BakeSurfaceTexels(*mesh, 1, 64, 64);
    EXPECT_EQ(t.coveredTexels, 32 * 32) << "texels 16..47 on both axes";
    int gutter = 0;
    for (size_t n = 0; n < t.count(); ++n) {
        const uint32_t texel = t.texel[n];
        const int x = t.texelX(texel), y = t.texelY(texel);
        const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
        EXPECT_EQ(!(texel & SurfaceTexels::kGutter), inside) << x << "," << y;
        if (inside) continue;
        ++gutter;
        // Two texels around the island, their points on its border.
        EXPECT_TRUE(x >= 14 && x < 50 && y >= 14 && y < 50) << x << "," << y;
        const Vec3 p = PointOf(t, n);
        // The quad spans 0 to 1 on the mesh, so a point on its border has x or y at one of those
        // ends.
        EXPECT_TRUE(p.x < 1e-5f || p.x > 1 - 1e-5f || p.y < 1e-5f || p.y > 1 - 1e-5f) << p.x << "," << p.y;
    }
    // The corner texel (14, 14) has its centre 1.5 texels from the island on both axes, 2.12 in
    // all, so it is out of reach. That leaves 1296 - 1024 - 4 = 268.
    EXPECT_EQ(gutter, 36 * 36 - 32 * 32 - 4) << "the band of two texels, less its far corners";
}

TEST(SurfaceTexelsTest, TheGutterOfIslandsOfManyTrianglesIsTheBandAroundTheirOuterBorder) {
    // Two convex islands whose vertices are shared, most triangles inside with no edge on the border: a
    // jittered grid over a square and a fan around a polygon. On the mesh each point lies at (u, v, u / 2),
    // so a gutter texel's point is the island's point nearest to its centre.
    Random random(5);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "islands";
    mesh->submeshes.resize(2);
    const auto vertex = [&](Vec2 uv) {
        mesh->positions.emplace_back(uv.x, uv.y, uv.x / 2);
        mesh->uv1.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    };
    constexpr int kGrid = 10;
    std::vector<uint32_t> grid;
    for (int j = 0; j <= kGrid; ++j)
        for (int i = 0; i <= kGrid; ++i) {
            // Border vertices are not moved, so the outline stays the square from 0.1 to 0.5 and
            // the island stays convex.
            const bool edge = i == 0 || j == 0 || i == kGrid || j == kGrid;
            const Vec2 jitter = edge ? Vec2(0) : Vec2(random.Range(-0.3f, 0.3f), random.Range(-0.3f, 0.3f));
            grid.push_back(vertex(Vec2(0.1f, 0.1f) + (Vec2(i, j) + jitter) * (0.4f / kGrid)));
        }
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            // Rows hold kGrid + 1 = 11 vertices: for i = 2, j = 3 the corners are a = 35, b = 36,
            // c = 47 and d = 46.
            const uint32_t a = grid[j * (kGrid + 1) + i], b = a + 1, c = a + kGrid + 2, d = a + kGrid + 1;
            for (uint32_t v : {a, b, c, a, c, d}) mesh->submeshes[1].push_back(v);
        }
    // Set a little off the polygon's middle at (0.7, 0.7), so the wedges of the fan differ in
    // shape.
    const uint32_t centre = vertex({0.72f, 0.7f});
    constexpr int kSides = 11;
    std::vector<uint32_t> rim;
    for (int k = 0; k < kSides; ++k) {
        const float angle = glm::two_pi<float>() * static_cast<float>(k) / kSides;
        rim.push_back(vertex(Vec2(0.7f, 0.7f) + 0.2f * Vec2(std::cos(angle), std::sin(angle))));
    }
    // The remainder closes the fan: the last wedge, k = 10, runs from rim[10] back to rim[0].
    for (int k = 0; k < kSides; ++k)
        for (uint32_t v : {centre, rim[k], rim[(k + 1) % kSides]}) mesh->submeshes[1].push_back(v);

    constexpr int size = 128;
    const SurfaceTexels t = BakeSurfaceTexels(*mesh, 1, size, size);
    // Maps a texel to its entry in the bake, with -1 for a texel that has none.
    std::vector<int> baked(size * size, -1);
    for (size_t n = 0; n < t.count(); ++n) baked[static_cast<size_t>(t.texelY(t.texel[n]) * size + t.texelX(t.texel[n]))] = static_cast<int>(n);
    const std::vector<uint32_t>& indices = mesh->submeshes[1];
    int gutter = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec2 p((x + 0.5f) / size, (y + 0.5f) / size);
            // Inside some triangle, and else the nearest point of any triangle's border, in texels.
            bool inside = false;
            float best = std::numeric_limits<float>::infinity();
            Vec2 nearest(0);
            for (size_t i = 0; i < indices.size(); i += 3) {
                const Vec2 a = mesh->uv1[indices[i]], b = mesh->uv1[indices[i + 1]], c = mesh->uv1[indices[i + 2]];
                const auto side = [&](Vec2 from, Vec2 to) { return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x); };
                const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
                // Accepts either sign, so the result does not depend on how a triangle winds.
                inside = inside || (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
                // Inner edges may be searched along with the outer ones: from outside a convex
                // island the nearest point lies on its outer border anyway.
                for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                    const Vec2 ab = to - from;
                    // Projects the centre onto the edge and clamps to its ends, so past a corner
                    // the nearest point is the corner itself.
                    const float along = std::clamp(glm::dot(p - from, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                    const Vec2 q = from + along * ab;
                    const float d = glm::length((p - q) * static_cast<float>(size));
                    if (d < best) best = d, nearest = q;
                }
            }
            // Leaves out centres within a hundredth of a texel of the band's limit, where rounding
            // decides whether they are baked.
            if (inside || std::abs(best - SurfaceTexels::kGutterTexels) < 1e-2f) continue;
            const int n = baked[static_cast<size_t>(y * size + x)];
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (best > SurfaceTexels::kGutterTexels) {
                EXPECT_EQ(n, -1);
                continue;
            }
            ASSERT_NE(n, -1);
            ++gutter;
            EXPECT_TRUE(t.texel[static_cast<size_t>(n)] & SurfaceTexels::kGutter);
            const Vec3 point = PointOf(t, static_cast<size_t>(n));
            EXPECT_NEAR(point.x, nearest.x, 1e-3f);
            EXPECT_NEAR(point.y, nearest.y, 1e-3f);
            // The mesh was built with z = u / 2, so a border point at u = 0.1 must come back with
            // z = 0.05. This shows that the gutter takes its point from the surface and not just
            // from the layout.
            EXPECT_NEAR(point.z, nearest.x / 2, 1e-3f);
        }
    // The square is 0.4 * 128 = 51.2 texels a side, so a band two texels deep around it holds
    // about 410, and the polygon's adds some 300.
    EXPECT_GT(gutter, 4 * 50 * 2) << "both bands were checked";
}

TEST(SurfaceTexelsTest, AGutterTexelBetweenTwoIslandsTakesTheNearerBorder) {
    // Two quads side by side in uv, three texels apart at 64 texels a side (x 16..31 and 34..49), each on
    // its own square on the mesh: the texels between them lie in both gutters.
    auto mesh = std::make_shared<Mesh>();
    painttest::AddQuad(*mesh, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {16 / 64.0f, 16 / 64.0f}, {32 / 64.0f, 48 / 64.0f});
    painttest::AddQuad(*mesh, 1, {5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {34 / 64.0f, 16 / 64.0f}, {50 / 64.0f, 48 / 64.0f});
    const SurfaceTexels t = BakeSurfaceTexels(*mesh, 1, 64, 64);
    struct Case {
        int x;
        float pointX;  // where on the mesh its point lies: the right border of the first square or the left of the second
    };
    // Column 32 has its centre at 32.5, half a texel from the left island's border at 32 and 1.5
    // from the right one's at 34. Column 33 is the other way round, so its point lies on the
    // second square, at x = 5.
    const Case cases[] = {{32, 1}, {33, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        bool found = false;
        for (size_t n = 0; n < t.count(); ++n) {
            // Row 30 is well inside the islands' rows 16 to 47, so the nearest border is a side
            // and not a corner.
            if (t.texelX(t.texel[n]) != c.x || t.texelY(t.texel[n]) != 30) continue;
            found = true;
            EXPECT_TRUE(t.texel[n] & SurfaceTexels::kGutter);
            EXPECT_NEAR(PointOf(t, n).x, c.pointX, 1e-4f);
        }
        EXPECT_TRUE(found);
    }
}

TEST(SurfaceTexelsTest, PointsAreKeptFarFinerThanATexelOnALongPart) {
    // A strip 200 units long across the whole texture, far from the origin: a texel is 200 / 256 units
    // long, the kept points must lie within a small share of that of the surface under each texel centre.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "strip";
    painttest::AddQuad(*mesh, 1, {1000, -3, 7}, {200, 0, 0}, {0, 2, 1}, {0, 0}, {1, 1});
    const SurfaceTexels t = BakeSurfaceTexels(*mesh, 1, 256, 16);
    // The strip fills the texture, so there is no room for a gutter and each texel is covered
    // once.
    ASSERT_EQ(t.count(), 256u * 16u);
    for (size_t n = 0; n < t.count(); ++n) {
        const float u = (t.texelX(t.texel[n]) + 0.5f) / 256, v = (t.texelY(t.texel[n]) + 0.5f) / 16;
        const Vec3 expected = Vec3(1000, -3, 7) + u * Vec3(200, 0, 0) + v * Vec3(0, 2, 1);
        const Vec3 p = PointOf(t, n);
        // A hundredth of a texel on each axis: 200 / 256 / 100 is about 0.008 units along the
        // strip, and the other two axes allow less because a texel is shorter there.
        EXPECT_NEAR(p.x, expected.x, 200 / 256.0f / 100);
        EXPECT_NEAR(p.y, expected.y, 2 / 16.0f / 100);
        EXPECT_NEAR(p.z, expected.z, 1 / 16.0f / 100);
    }
}

TEST(SurfaceTexelsTest, APaintTextureIsSizedForTheTexelsAUnitOfItsSurfaceNeeds) {
    auto quarter = std::make_shared<Mesh>();
    painttest::AddQuad(*quarter, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0}, {0.5f, 0.5f});
    auto large = std::make_shared<Mesh>();
    painttest::AddQuad(*large, 1, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0}, {1, 1});
    auto noUv1 = MakeSquare();
    noUv1->uv1.clear();
    struct Case {
        const char* name;
        MeshRef mesh;
        int submesh;
        float texelsPerUnit;
        int largest, size;
    };
    // The sides follow from texels per unit times mesh length over uv length, taken up to a power
    // of two: 200 gives 256, 257 gives 512, and the quarter layout needs 200 / 0.5 = 400, so 512.
    // Where there is nothing to measure, the answer is the largest size allowed.
    const Case cases[] = {
        {"a unit square over the whole texture", MakeSquare(), 1, 200, 1024, 256},
        {"just as fine", MakeSquare(), 1, 256, 1024, 256},
        {"a little finer", MakeSquare(), 1, 257, 1024, 512},
        {"laid out over a quarter of it", quarter, 1, 200, 1024, 512},
        {"twice as long a side", large, 1, 200, 1024, 512},
        {"no finer than the largest", MakeSquare(), 1, 5000, 1024, 1024},
        {"no coarser than the smallest", MakeSquare(), 1, 1, 1024, kMinPaintSize},
        {"no uv1 to judge by", noUv1, 1, 200, 1024, 1024},
        {"no such slot", MakeSquare(), 2, 200, 512, 512},
        {"an empty slot", MakeSquare(), 0, 200, 512, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaintTextureSize(*c.mesh, c.submesh, c.texelsPerUnit, c.largest), c.size);
    }
}

TEST(SurfaceTexelsTest, MeshesThatCannotBePaintedSayWhy) {
    auto noUv1 = MakeSquare();
    noUv1->uv1.clear();
    auto flat = MakeSquare();
    for (Vec2& uv : flat->uv1) uv = Vec2(0.5f);
    struct Case {
        const char* name;
        MeshRef mesh;
        int submesh, size;
        const char* why;
    };
    // A slot past the end of the mesh's list and a slot without triangles fail differently:
    // MakeSquare has slots 0 and 1, so 2 does not exist, while 0 exists but covers nothing.
    const Case cases[] = {
        {"no uv1", noUv1, 1, 64, "mesh square: no second uv channel to paint through"},
        {"no such slot", MakeSquare(), 2, 64, "mesh square: no material slot 2 to paint"},
        {"uv1 all in one point", flat, 1, 64, "mesh square: its uv1 layout covers no texel of slot 1"},
        {"empty slot", MakeSquare(), 0, 64, "mesh square: its uv1 layout covers no texel of slot 0"},
        {"too large", MakeSquare(), 1, 9000, "mesh square: paint texture of 9000x9000 texels, expected 1 to 8192 a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(BakeSurfaceTexels(*c.mesh, c.submesh, c.size, c.size, &error).count(), 0u);
        EXPECT_EQ(error, c.why);
        // Cleared so that the second call has to write the reason itself. BakeSurfaceTexels
        // answers a failure with an empty bake, SurfaceTexelsFor with null.
        error.clear();
        EXPECT_EQ(SurfaceTexelsFor(c.mesh, c.submesh, c.size, c.size, &error), nullptr);
        EXPECT_EQ(error, c.why);
    }
}

TEST(SurfaceTexelsTest, TheBakeIsKeptWithItsMeshUntilTheMeshChanges) {
    const MeshRef mesh = MakeSquare();
    const SurfaceTexelsRef first = SurfaceTexelsFor(mesh, 1, 32, 32);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SurfaceTexelsFor(mesh, 1, 32, 32), first);
    EXPECT_NE(SurfaceTexelsFor(mesh, 1, 64, 64), first) << "another size is another bake";
    // The mesh object and not its contents decides whether a bake is shared.
    EXPECT_NE(SurfaceTexelsFor(MakeSquare(), 1, 32, 32), first) << "another mesh, even an equal one";
    mesh->positions[2].z = 0.5f;
    // Tells the cache that the positions were edited in place, so the bake made from the old ones
    // is not handed out again.
    mesh->MarkDirty();
    const SurfaceTexelsRef again = SurfaceTexelsFor(mesh, 1, 32, 32);
    ASSERT_NE(again, first);
    float highest = 0;
    // Vertex 2 is the corner (1, 1), now raised to 0.5. The texel nearest to it has its centre at
    // 31.5 / 32 = 0.984 on both axes, so its point lies at z = 0.49, while the old bake was flat
    // at 0.
    for (size_t n = 0; n < again->count(); ++n) highest = std::max(highest, again->point(n).z);
    EXPECT_GT(highest, 0.4f) << "baked from the changed mesh";
}

}  // namespace
}  // namespace chiselry
