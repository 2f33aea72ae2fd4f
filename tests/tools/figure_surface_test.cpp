// The carved figure's surface: closed, on the shapes' surface, smooth where shapes meet, and cut into one
// piece a shape for contacts.
#include "tools/figure_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/convex_parts.h"
#include "tools/block_chunks.h"

namespace chiselry::tools {
namespace {

// Equal radii make a sphere.
Shape Ellipsoid(Vec3 center, Vec3 radii) {
    Shape s;
    s.kind = Shape::Kind::Ellipsoid;
    s.center = center;
    s.extent = radii;
    return s;
}

// The points form a chain of segments that share one radius, so three points make a bend.
Shape Capsule(std::vector<Vec3> points, float radius) {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.points = std::move(points);
    s.radius = radius;
    return s;
}

// Equal radii make a cylinder, and a tip radius of 0 a point.
Shape Cone(Vec3 base, Vec3 tip, float radius, float tipRadius) {
    Shape s;
    s.kind = Shape::Kind::Cone;
    s.points = {base, tip};
    s.radius = radius;
    s.tipRadius = tipRadius;
    return s;
}

// Takes the full size, while the shape stores half of it: a width of 2 becomes an extent of 1. The
// rotation is in degrees about each axis.
Shape Box(Vec3 center, Vec3 size, Vec3 rotation) {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.extent = 0.5f * size;
    s.rotation = EulerToQuat(rotation);
    return s;
}

// PrintTo lets GoogleTest show the name in its messages instead of the raw bytes of the struct.
struct Figure {
    std::string name;
    std::vector<Shape> shapes;
    friend void PrintTo(const Figure& f, std::ostream* out) { *out << f.name; }
};

// The names become part of the test names, so they must be unique and use letters, digits and
// underscores. The last figure has two shapes 0.7 apart, so a closed surface need not be a single
// piece.
std::vector<Figure> Figures() {
    return {
        {"sphere", {Ellipsoid({0, 0.5f, 0}, Vec3(0.4f))}},
        {"body_and_head", {Ellipsoid({0, 0.6f, 0}, {0.4f, 0.5f, 0.35f}), Ellipsoid({0, 1.2f, -0.1f}, Vec3(0.28f))}},
        {"leg_against_chest", {Ellipsoid({0, 0.8f, 0}, {0.45f, 0.6f, 0.4f}), Capsule({{-0.2f, 0.95f, -0.3f}, {-0.2f, 0.15f, -0.38f}}, 0.12f)}},
        {"bent_tail_and_ear", {Capsule({{0, 0.2f, 0}, {0.4f, 0.2f, 0.1f}, {0.5f, 0.5f, 0}}, 0.1f), Cone({0, 0.2f, 0}, {0, 0.7f, 0}, 0.2f, 0.05f)}},
        {"turned_box", {Box({0, 0.5f, 0}, {0.6f, 0.4f, 0.5f}, {10, 30, 0}), Ellipsoid({0, 0.8f, 0}, Vec3(0.2f))}},
        {"two_apart", {Ellipsoid({-0.6f, 0.5f, 0}, Vec3(0.25f)), Ellipsoid({0.6f, 0.5f, 0}, Vec3(0.25f))}},
    };
}

// The parameterized tests run under the prefix Figures/, which keeps them apart from the plain
// tests of the same suite name below.
class FigureSurfaceTest : public testing::TestWithParam<Figure> {};

TEST_P(FigureSurfaceTest, IsClosedWoundOutwardsAndLiesOnTheShapes) {
    const std::vector<Shape>& shapes = GetParam().shapes;
    const SurfaceOptions options;
    const Surface surface = SmoothUnion(shapes, options);
    // An empty mesh has no open edges and no stray corners, so it would pass most of the checks
    // below.
    ASSERT_GT(surface.mesh.triangleCount(), 100u);
    EXPECT_EQ(OpenEdges(surface.mesh), 0);
    EXPECT_GT(Volume(surface.mesh), 0) << "wound inside out";
    ASSERT_EQ(surface.owner.size(), surface.mesh.triangleCount());

    // Every corner lies on the nearest shape's surface, except in the fillets the blend adds.
    for (size_t v = 0; v < surface.mesh.positions.size(); ++v) {
        const Vec3 p = surface.mesh.positions[v];
        // The smallest signed distance is the one to the shapes' plain union, positive outside. A
        // corner may stand out by half a cell at most and lie no deeper than the blend width.
        float nearest = SignedDistance(shapes.front(), p);
        for (const Shape& s : shapes) nearest = std::min(nearest, SignedDistance(s, p));
        ASSERT_LE(nearest, 0.5f * options.cell) << "corner " << v << " floats off the figure";
        ASSERT_GE(nearest, -options.blend) << "corner " << v << " sinks into the figure";
    }
}

// Physics makes a convex part of each separate piece: the figure must come apart into its shapes, not
// into one hull around all of them, and no piece may leave a gap that shows.
TEST_P(FigureSurfaceTest, ComesApartIntoAPieceAShapeCoveringTheSurface) {
    const std::vector<Shape>& shapes = GetParam().shapes;
    const Surface surface = SmoothUnion(shapes);
    const Mesh pieces = PiecesByShape(surface, shapes, 1);
    std::vector<int> owners = surface.owner;
    // The distinct owners are counted rather than the shapes, because a shape buried in the others
    // owns no triangle and yields no piece.
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    EXPECT_EQ(physics::MeshPieces(pieces.positions, pieces.submeshes[0]).size(), owners.size());

    // Each triangle of the surface is still drawn, within a hair of where it was.
    std::vector<Vec3> drawn;
    // Collects the centre of each triangle. The two meshes need not number their corners alike, so
    // triangles are matched by place, not by index.
    const auto middles = [](const Mesh& mesh, const std::vector<uint32_t>& t, std::vector<Vec3>& out) {
        for (size_t i = 0; i + 2 < t.size(); i += 3) out.push_back((mesh.positions[t[i]] + mesh.positions[t[i + 1]] + mesh.positions[t[i + 2]]) / 3.0f);
    };
    middles(pieces, pieces.submeshes[0], drawn);
    std::vector<Vec3> wanted;
    middles(surface.mesh, surface.mesh.submeshes[0], wanted);
    for (size_t t = 0; t < wanted.size(); ++t) {
        // The search goes one way: the pieces may have further triangles, such as those closing a
        // cut, but must not lack one of the surface's.
        const bool found = std::any_of(drawn.begin(), drawn.end(), [&](Vec3 p) { return glm::distance(p, wanted[t]) < 1e-3f; });
        ASSERT_TRUE(found) << "triangle " << t << " of the surface is missing";
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, FigureSurfaceTest, testing::ValuesIn(Figures()),
                         [](const testing::TestParamInfo<Figure>& entry) { return entry.param.name; });

TEST(FigureSurfaceTest, EncloseTheVolumeOfASphere) {
    const float r = 0.4f;
    const Surface surface = SmoothUnion({Ellipsoid({0, 0.5f, 0}, Vec3(r))});
    // For r = 0.4 this is about 0.268, so the mesh may be off by some 0.0027.
    const float exact = 4.0f / 3 * std::numbers::pi_v<float> * r * r * r;
    EXPECT_NEAR(Volume(surface.mesh), exact, 0.01f * exact);
}

// Thinning out the grid's triangles keeps the surface where it was, closed and facing out.
TEST(FigureSurfaceTest, ThinsOutFlatStretchesKeepingTheSurface) {
    const std::vector<Shape> shapes = {Ellipsoid({0, 0.6f, 0}, {0.5f, 0.6f, 0.4f}), Capsule({{0.3f, 0.3f, -0.2f}, {0.6f, 0.2f, -0.5f}}, 0.12f)};
    const SurfaceOptions options;
    SurfaceOptions every = options;
    // Tolerance 0 gives the baseline that the thinned mesh is measured against.
    every.tolerance = 0;
    const Surface whole = SmoothUnion(shapes, every), thinned = SmoothUnion(shapes, options);
    // Integer arithmetic: of 10'000 triangles, fewer than 6'000 may remain.
    EXPECT_LT(thinned.mesh.triangleCount(), whole.mesh.triangleCount() * 6 / 10);
    EXPECT_EQ(OpenEdges(thinned.mesh), 0);
    EXPECT_NEAR(Volume(thinned.mesh), Volume(whole.mesh), 0.01f * Volume(whole.mesh));
    const auto& t = thinned.mesh.submeshes[0];
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 a = thinned.mesh.positions[t[i]], b = thinned.mesh.positions[t[i + 1]], c = thinned.mesh.positions[t[i + 2]];
        // Corners can lie on a curved surface while the flat triangle between them cuts through
        // it, so the middle is what gets measured.
        const Vec3 middle = (a + b + c) / 3.0f;
        const float distance = std::min(SignedDistance(shapes[0], middle), SignedDistance(shapes[1], middle));
        // Away from the fillet, where the shapes' own surface is the figure's.
        if (std::abs(SignedDistance(shapes[0], middle) - SignedDistance(shapes[1], middle)) > options.blend) {
            ASSERT_LT(std::abs(distance), 3 * options.tolerance) << "triangle " << i / 3 << " strays from the surface";
        }
        // The small margin allows for float rounding.
        ASSERT_LE(std::max({glm::distance(a, b), glm::distance(b, c), glm::distance(c, a)}), options.longestEdge + 1e-4f);
        // The sum gives a direction, which is enough for its sign: a triangle turned over has its
        // cross product pointing against its corners' normals.
        const Vec3 outward = thinned.mesh.normals[t[i]] + thinned.mesh.normals[t[i + 1]] + thinned.mesh.normals[t[i + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), outward), 0) << "triangle " << i / 3 << " turned over";
    }
}

// Largest angle between the normals of two triangles sharing an edge within `reach` of a point.
float SharpestFold(const Mesh& mesh, Vec3 around, float reach) {
    // Triangles may have their own copies of a corner; welding gives equal positions one number,
    // so that shared edges can be recognized.
    const std::vector<uint32_t> weld = WeldedCorners(mesh.positions);
    const auto& t = mesh.submeshes[0];
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, Vec3>> edges;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 a = mesh.positions[t[i]], b = mesh.positions[t[i + 1]], c = mesh.positions[t[i + 2]];
        if (glm::distance((a + b + c) / 3.0f, around) > reach) continue;
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t u = weld[t[i + k]], w = weld[t[i + (k + 1) % 3]];
            // Neighbours run along a shared edge in opposite directions, so the smaller number
            // goes first: 7 to 3 and 3 to 7 both become (3, 7).
            edges.push_back({{std::min(u, w), std::max(u, w)}, n});
        }
    }
    // Sorting by edge puts the two triangles of an edge side by side, so comparing neighbours in
    // the list is enough.
    std::sort(edges.begin(), edges.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    float sharpest = 0;
    // An edge whose other triangle is out of reach has no partner and is skipped; with no pairs
    // the result is 0. The clamp keeps a dot product rounded to just above 1 from making acos
    // return NaN.
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        if (edges[i].first == edges[i + 1].first)
            sharpest = std::max(sharpest, std::acos(std::clamp(glm::dot(edges[i].second, edges[i + 1].second), -1.0f, 1.0f)));
    return glm::degrees(sharpest);
}

// Where a leg meets the chest, two plain shapes make a crease along a line that follows both
// tessellations; the smooth union turns it into a fillet.
TEST(FigureSurfaceTest, BlendsTheCreaseWhereTwoShapesMeet) {
    const std::vector<Shape> shapes = {Ellipsoid({0, 0, 0}, Vec3(0.4f)), Ellipsoid({0.45f, 0, 0}, Vec3(0.25f))};
    // The circle where the two spheres' surfaces cross.
    const float x = (0.45f * 0.45f + 0.4f * 0.4f - 0.25f * 0.25f) / (2 * 0.45f);
    // Here x = (0.2025 + 0.16 - 0.0625) / 0.9 = 0.333 and the height is about 0.221. The circle is
    // the same all round, so one point on it will do.
    const Vec3 crease(x, std::sqrt(0.4f * 0.4f - x * x), 0);
    // Both meshes use the same cell size, so the blend alone accounts for the difference.
    const float plain = SharpestFold(SmoothUnion(shapes, {.cell = 0.02f, .blend = 0}).mesh, crease, 0.06f);
    const float blended = SharpestFold(SmoothUnion(shapes, {.cell = 0.02f, .blend = 0.08f}).mesh, crease, 0.06f);
    // On the exact spheres the normals meet at about 84 degrees, as their cosine is (0.16 + 0.0625
    // - 0.2025) / 0.2 = 0.1; the limit leaves room for the grid cutting the corner.
    EXPECT_GT(plain, 40.0f) << "the test's crease should be sharp without a blend";
    EXPECT_LT(blended, 25.0f);
}

TEST(FigureSurfaceTest, OpenEdgesCountsAHoleAndAFlippedTriangle) {
    Surface surface = SmoothUnion({Ellipsoid({0, 0.5f, 0}, Vec3(0.3f))});
    Mesh holed = surface.mesh;
    // Three indices are one triangle. Without it, its three edges are each left with a single
    // neighbour.
    holed.submeshes[0].resize(holed.submeshes[0].size() - 3);
    EXPECT_EQ(OpenEdges(holed), 3);
    Mesh flipped = surface.mesh;
    std::swap(flipped.submeshes[0][1], flipped.submeshes[0][2]);
    EXPECT_EQ(OpenEdges(flipped), 3);  // each of its edges runs the same way as its neighbour's
}

// The expected distance is negative inside the shape, zero on its surface and positive outside.
struct DistanceCase {
    std::string name;
    Shape shape;
    Vec3 point;
    float distance;
    friend void PrintTo(const DistanceCase& c, std::ostream* out) { *out << c.name; }
};

class SignedDistanceTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(SignedDistanceTest, IsTheDistanceToTheSurfaceSignedByTheSide) {
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(SignedDistance(c.shape, c.point), c.distance, 1e-4f);
}

// The expected distances follow by hand. Beside the capsule the nearest axis point is (1, 0.5, 0),
// so 0.3 - 0.1 = 0.2. The quarter turn about y brings the box's half length of 1 onto z, so 1.5 -
// 1 = 0.5; unturned it would be 1. Inside the box the nearest face is at y = 0.5, so 0.3 - 0.5 =
// -0.2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SignedDistanceTest,
    testing::Values(DistanceCase{"sphere_centre", Ellipsoid({0, 1, 0}, Vec3(0.5f)), {0, 1, 0}, -0.5f},
                    DistanceCase{"sphere_outside", Ellipsoid({0, 1, 0}, Vec3(0.5f)), {0, 2, 0}, 0.5f},
                    DistanceCase{"ellipsoid_on_its_long_axis", Ellipsoid({0, 0, 0}, {1, 0.5f, 0.5f}), {1, 0, 0}, 0},
                    DistanceCase{"capsule_beside_a_segment", Capsule({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.1f), {1.3f, 0.5f, 0}, 0.2f},
                    DistanceCase{"capsule_inside_the_bend", Capsule({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0.1f), {1, 0, 0}, -0.1f},
                    DistanceCase{"cone_above_the_tip", Cone({0, 0, 0}, {0, 1, 0}, 0.5f, 0), {0, 1.5f, 0}, 0.5f},
                    DistanceCase{"cone_below_the_base", Cone({0, 0, 0}, {0, 1, 0}, 0.5f, 0), {0.2f, -0.3f, 0}, 0.3f},
                    DistanceCase{"cylinder_beside_its_side", Cone({0, 0, 0}, {0, 1, 0}, 0.5f, 0.5f), {0.8f, 0.5f, 0}, 0.3f},
                    DistanceCase{"turned_box_off_a_face", Box({0, 0, 0}, {2, 1, 1}, {0, 90, 0}), {0, 0, 1.5f}, 0.5f},
                    DistanceCase{"box_inside", Box({0, 0, 0}, {2, 1, 1}, {0, 0, 0}), {0, 0.3f, 0}, -0.2f}),
    [](const testing::TestParamInfo<DistanceCase>& entry) { return entry.param.name; });

}  // namespace
}  // namespace chiselry::tools
