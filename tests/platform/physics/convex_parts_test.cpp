/*
 * Checks the geometry that turns a figure's triangles into convex shapes: splitting them into
 * connected pieces, finding the face planes of a convex solid, and thinning a point set to few
 * hull corners. The functions under test take plain positions and indices, so the tests build
 * small meshes, join or spoil them, and compare the results with values known from the box or
 * ball. Thinning is judged by how far the kept corners reach in many directions.
 */
#include "platform/physics/convex_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/box_mesh.h"

namespace chiselry::physics {
namespace {

// Appends `part` to `into`, its indices moved past what is there.
void Append(Mesh& into, const Mesh& part) {
    // Taken before the insert: with one box already there, the new part's index 0 becomes 8.
    const auto base = static_cast<uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
    if (into.submeshes.empty()) into.submeshes.emplace_back();
    for (uint32_t i : part.submeshes[0]) into.submeshes[0].push_back(base + i);
}

// The box with a corner of its own for every triangle, as flat-shaded meshes are.
Mesh Unwelded(const Mesh& box) {
    Mesh out;
    out.submeshes.emplace_back();
    // Twelve triangles give 36 positions, exact copies of the 8 corners, so only equal positions
    // tie the triangles together.
    for (uint32_t i : box.submeshes[0]) {
        out.submeshes[0].push_back(static_cast<uint32_t>(out.positions.size()));
        out.positions.push_back(box.positions[i]);
    }
    return out;
}

TEST(MeshPiecesTest, TrianglesSharingACornerOrOnlyItsPositionAreOnePiece) {
    Mesh figure;
    Append(figure, *BoxMesh({1, 1, 1}, {0, 0, 0}));
    Append(figure, Unwelded(*BoxMesh({0.5f, 0.5f, 0.5f}, {0, 2, 0})));
    Append(figure, *BoxMesh({1, 1, 1}, {0.25f, 0.25f, 0}));  // overlaps the first, shares no corner
    const auto pieces = MeshPieces(figure.positions, figure.submeshes[0]);
    ASSERT_EQ(pieces.size(), 3u);
    for (const auto& piece : pieces) EXPECT_EQ(piece.size(), 8u) << "each box's corners once";
    // Pieces come in the order of their triangles: the second box spans y from 1.75 to 2.25, the
    // others stay below 1.
    EXPECT_TRUE(std::all_of(pieces[1].begin(), pieces[1].end(), [](Vec3 p) { return p.y > 1; }));
}

TEST(ConvexFacesTest, AClosedConvexSolidGivesItsFacePlanesOutwards) {
    struct Case {
        const char* name;
        Mesh mesh;
    };
    Mesh inward = *BoxMesh({2, 1, 1});
    // Swapping two corners of a triangle turns its winding round, and with it the side its normal
    // points to.
    for (size_t t = 0; t < inward.submeshes[0].size(); t += 3) std::swap(inward.submeshes[0][t + 1], inward.submeshes[0][t + 2]);
    const Case cases[] = {{"wound out", *BoxMesh({2, 1, 1})}, {"wound in", inward}, {"flat-shaded", Unwelded(*BoxMesh({2, 1, 1}))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec4> faces = ConvexFaces(c.mesh.positions, c.mesh.submeshes[0], 100);
        ASSERT_EQ(faces.size(), 6u) << "two triangles on each side, one plane";
        for (const Vec4& f : faces) {
            const Vec3 n(f);
            EXPECT_NEAR(glm::length(n), 1, 1e-5f);
            // A face holds its unit normal in xyz and its distance from the origin in w. The
            // origin is inside the box, so the side at x = -1 gives (-1, 0, 0, 1); a normal
            // pointing inwards would make w negative and fail.
            EXPECT_NEAR(f.w, std::abs(n.x) * 1 + std::abs(n.y) * 0.5f + std::abs(n.z) * 0.5f, 1e-5f) << "facing out";
        }
    }
}

TEST(ConvexFacesTest, NoFacesForWhatIsNotOneClosedConvexSolid) {
    Mesh two;
    Append(two, *BoxMesh({1, 1, 1}, {0, 0, 0}));
    Append(two, *BoxMesh({1, 1, 1}, {3, 0, 0}));
    Mesh open = *BoxMesh();
    open.submeshes[0].resize(30);  // one triangle short of closed
    Mesh dented = *BoxMesh();
    // The three neighbours lie on the plane x + y + z = 0.5; this corner's sum is 0.3, so it is on
    // the inner side and the surface is closed but not convex.
    dented.positions[7] = {0.1f, 0.1f, 0.1f};  // a corner pushed in past its neighbours
    const Mesh box = *BoxMesh();
    EXPECT_TRUE(ConvexFaces(two.positions, two.submeshes[0], 100).empty());
    EXPECT_TRUE(ConvexFaces(open.positions, open.submeshes[0], 100).empty());
    EXPECT_TRUE(ConvexFaces(dented.positions, dented.submeshes[0], 100).empty());
    EXPECT_TRUE(ConvexFaces(box.positions, box.submeshes[0], 11).empty()) << "more triangles than asked to look at";
}

// How far the hull of `points` reaches out along `direction`.
float Reach(const std::vector<Vec3>& points, Vec3 direction) {
    // Lower than any point used here, so the first one replaces it; an empty set would return it
    // as it is.
    float most = -1e30f;
    for (Vec3 p : points) most = std::max(most, glm::dot(p, direction));
    return most;
}

// Directions spread evenly over the sphere.
std::vector<Vec3> Directions(int count) {
    std::vector<Vec3> out;
    for (int i = 0; i < count; ++i) {
        // Equal steps in y cut the sphere into bands of equal area, so directions do not crowd at
        // the poles. The half keeps y off -1 and 1: a count of 2 gives 0.5 and -0.5.
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float ring = std::sqrt(1 - y * y), turn = 2.39996323f * static_cast<float>(i);
        out.emplace_back(ring * std::cos(turn), y, ring * std::sin(turn));
    }
    return out;
}

TEST(HullCornersTest, KeepsFewCornersOfARoundPartWithinTheTolerance) {
    struct Case {
        const char* name;
        MeshRef mesh;
        float tolerance;
        size_t atMost;  // corners
    };
    // The ball has 15 rings of 32 points and two poles, 482 in all, so even the tightest tolerance
    // must drop some.
    const Case cases[] = {
        {"a big ball, as finely drawn as a figure's body", BallMesh(0.7f, {0, 1, 0}), 0.01f, 400},
        {"the same at a looser tolerance", BallMesh(0.7f, {0, 1, 0}), 0.02f, 250},
        {"and looser still", BallMesh(0.7f, {0, 1, 0}), 0.04f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec3>& points = c.mesh->positions;
        const std::vector<Vec3> corners = HullCorners(points, c.tolerance);
        EXPECT_LE(corners.size(), c.atMost);
        // A floor as well as a ceiling, so that thinning cannot pass by collapsing the ball to a
        // handful of points.
        EXPECT_GE(corners.size(), 12u);
        for (Vec3 corner : corners)
            EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](Vec3 p) { return glm::length(p - corner) < 1e-3f; }))
                << "a corner of the part itself";
        // Rounded by the tolerance, the kept hull covers the whole one: contacts never reach inside the part.
        for (Vec3 direction : Directions(2000))
            ASSERT_GE(Reach(corners, direction) + c.tolerance, Reach(points, direction)) << direction.x << " " << direction.y << " " << direction.z;
    }
}

TEST(HullCornersTest, KeepsEveryCornerWhereThinningCannotHelp) {
    const Mesh box = *BoxMesh({1, 2, 3});
    Mesh gridded = *BoxMesh({1, 2, 3});  // the same box with points on its faces and inside
    for (float t : {-0.25f, 0.0f, 0.25f}) {
        // With half sizes 0.5, 1 and 1.5, this point lies on the +x side, the next on the bottom
        // and the third inside.
        gridded.positions.push_back({0.5f, t, t});
        gridded.positions.push_back({t, -1, t});
        gridded.positions.push_back({t, t, 0});
    }
    std::vector<Vec3> disc;  // flat: no solid to thin out
    // The last angle is 39 × 0.157 = 6.12, just short of a full turn, so no point comes twice.
    for (int i = 0; i < 40; ++i) disc.push_back(Vec3(std::cos(0.157f * i), 0, std::sin(0.157f * i)));
    const MeshRef ball = BallMesh(1);

    EXPECT_EQ(HullCorners(box.positions, 0.1f).size(), 8u);
    EXPECT_EQ(HullCorners(gridded.positions, 0.1f).size(), 8u) << "points off the corners are not corners";
    // Every point of the ball sticks out of the hull of the others, so none may go without a
    // tolerance.
    EXPECT_EQ(HullCorners(ball->positions, 0).size(), ball->positions.size()) << "no tolerance: every corner stays";
    EXPECT_EQ(HullCorners(disc, 0.1f).size(), disc.size());
    EXPECT_TRUE(HullCorners({}, 0.1f).empty());
}

}  // namespace
}  // namespace chiselry::physics
