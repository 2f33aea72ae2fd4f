#include "platform/physics/convex_parts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/box_mesh.h"

namespace chiselry::physics {
namespace {

// Appends `part` to `into`, its indices moved past what is there.
void Append(Mesh& into, const Mesh& part) {
    const auto base = static_cast<uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
    if (into.submeshes.empty()) into.submeshes.emplace_back();
    for (uint32_t i : part.submeshes[0]) into.submeshes[0].push_back(base + i);
}

// The box with a corner of its own for every triangle, as flat-shaded meshes are.
Mesh Unwelded(const Mesh& box) {
    Mesh out;
    out.submeshes.emplace_back();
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
    EXPECT_TRUE(std::all_of(pieces[1].begin(), pieces[1].end(), [](Vec3 p) { return p.y > 1; }));
}

TEST(ConvexFacesTest, AClosedConvexSolidGivesItsFacePlanesOutwards) {
    struct Case {
        const char* name;
        Mesh mesh;
    };
    Mesh inward = *BoxMesh({2, 1, 1});
    for (size_t t = 0; t < inward.submeshes[0].size(); t += 3) std::swap(inward.submeshes[0][t + 1], inward.submeshes[0][t + 2]);
    const Case cases[] = {{"wound out", *BoxMesh({2, 1, 1})}, {"wound in", inward}, {"flat-shaded", Unwelded(*BoxMesh({2, 1, 1}))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vec4> faces = ConvexFaces(c.mesh.positions, c.mesh.submeshes[0], 100);
        ASSERT_EQ(faces.size(), 6u) << "two triangles on each side, one plane";
        for (const Vec4& f : faces) {
            const Vec3 n(f);
            EXPECT_NEAR(glm::length(n), 1, 1e-5f);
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
    dented.positions[7] = {0.1f, 0.1f, 0.1f};  // a corner pushed in past its neighbours
    const Mesh box = *BoxMesh();
    EXPECT_TRUE(ConvexFaces(two.positions, two.submeshes[0], 100).empty());
    EXPECT_TRUE(ConvexFaces(open.positions, open.submeshes[0], 100).empty());
    EXPECT_TRUE(ConvexFaces(dented.positions, dented.submeshes[0], 100).empty());
    EXPECT_TRUE(ConvexFaces(box.positions, box.submeshes[0], 11).empty()) << "more triangles than asked to look at";
}

}  // namespace
}  // namespace chiselry::physics
