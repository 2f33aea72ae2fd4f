// Thinning out a surface's triangles: flat faces give up most of theirs, and the surface stays where and
// what it was.
#include "tools/mesh_simplify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "tools/block_chunks.h"
#include "tools/figure_surface.h"

namespace chiselry::tools {
namespace {

Mesh AsMesh(const SimplifiedMesh& s) {
    Mesh m;
    m.positions = s.positions;
    m.submeshes = {s.triangles};
    return m;
}

struct Case {
    std::string name;
    Shape shape;
    float tolerance;
    float keptAtLeast, keptAtMost;  // shares of the triangles
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

Shape Box() {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = {0, 0.5f, 0};
    s.extent = {0.4f, 0.3f, 0.35f};
    s.rotation = EulerToQuat({0, 20, 0});
    return s;
}

Shape Ball() {
    Shape s;
    s.center = {0, 0.5f, 0};
    s.extent = {0.45f, 0.35f, 0.4f};
    return s;
}

class MeshSimplifyTest : public testing::TestWithParam<Case> {};

TEST_P(MeshSimplifyTest, KeepsTheSurfaceClosedFacingOutAndWithinTolerance) {
    const Case& c = GetParam();
    const Surface grid = SmoothUnion({c.shape}, {.cell = 0.04f, .blend = 0, .tolerance = 0});
    const SimplifiedMesh fewer = Simplify(grid.mesh.positions, grid.mesh.submeshes[0], c.tolerance, 0.3f);
    const Mesh mesh = AsMesh(fewer);
    const float kept = static_cast<float>(mesh.triangleCount()) / static_cast<float>(grid.mesh.triangleCount());
    EXPECT_GE(kept, c.keptAtLeast);
    EXPECT_LE(kept, c.keptAtMost);
    EXPECT_EQ(OpenEdges(mesh), 0);
    EXPECT_NEAR(Volume(mesh), Volume(grid.mesh), 0.01f * Volume(grid.mesh));
    // The grid's corners sit a little off sharp edges already; the thinned surface strays no further than that.
    float gridWorst = 0, worst = 0;
    for (const Vec3& p : grid.mesh.positions) gridWorst = std::max(gridWorst, std::abs(SignedDistance(c.shape, p)));
    for (const Vec3& p : mesh.positions) worst = std::max(worst, std::abs(SignedDistance(c.shape, p)));
    EXPECT_LE(worst, gridWorst + c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshSimplifyTest,
                         testing::Values(Case{"flat_faces_give_up_most", Box(), 0.004f, 0, 0.35f},
                                         Case{"a_round_surface_fewer", Ball(), 0.004f, 0.1f, 0.7f},
                                         Case{"no_tolerance_keeps_nearly_all", Ball(), 1e-6f, 0.9f, 1.0f}),
                         [](const testing::TestParamInfo<Case>& entry) { return entry.param.name; });

// A long thin edge would make a sliver no light or paint sits well on: edges stay under the limit given.
TEST(MeshSimplifyTest, NoEdgeGrowsPastTheLongestAllowed) {
    const Surface grid = SmoothUnion({Box()}, {.cell = 0.04f, .blend = 0, .tolerance = 0});
    const SimplifiedMesh fewer = Simplify(grid.mesh.positions, grid.mesh.submeshes[0], 0.01f, 0.12f);
    for (size_t i = 0; i + 2 < fewer.triangles.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            const Vec3 a = fewer.positions[fewer.triangles[i + k]], b = fewer.positions[fewer.triangles[i + (k + 1) % 3]];
            ASSERT_LE(glm::distance(a, b), 0.12f + 1e-4f);
        }
}

}  // namespace
}  // namespace chiselry::tools
