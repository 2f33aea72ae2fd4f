/*
 * Stamps spheres of paint onto small meshes and checks the texture that results: which texels take
 * colour, how coats blend, how the painted count moves and which rectangle is marked as changed.
 * SurfaceOf bakes a mesh and gives it a clear texture, Stamp takes a centre in mesh space and a
 * radius in world units with the pose between them, and At reads the pixels back. The counts a
 * stamp reports are held against counts taken from the pixels, or against a second surface made to
 * look at every texel.
 */
#include "platform/paint/paint_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint_meshes.h"

namespace chiselry {
namespace {

using painttest::MakeFold;
using painttest::MakeSquare;

struct Rgba {
    int r, g, b, a;
};
// Four bytes a texel, rows one after another: (3, 3) in a texture 64 wide starts at (3 * 64 + 3) *
// 4 = 780. x and y must lie inside the texture.
Rgba At(const Texture& t, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
    return {t.pixels[i], t.pixels[i + 1], t.pixels[i + 2], t.pixels[i + 3]};
}

// Slot 1 is where MakeSquare and MakeFold put their triangles by default, so a mesh built by hand
// for this has to fill slot 1 as well.
PaintSurface SurfaceOf(const MeshRef& mesh, int size) { return PaintSurface(SurfaceTexelsFor(mesh, 1, size, size), {0, 0, 0, 0}); }

TEST(PaintSurfaceTest, AStampPaintsTheTexelsInsideTheSphereAndNoOthers) {
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* name;
        Mat4 meshToWorld;
        float radius;       // world units
        float localRadius;  // what that is on the mesh
        Vec3 corner{0, 0, 0};  // where the square lies on its mesh
        float lift = 0;        // of the centre off the square, on the mesh
    };
    // The world radius is the local one times the pose's scale, 0.4 = 2 * 0.2, while a turn or a
    // move leaves it as it is.
    const Case cases[] = {
        {"unscaled", Mat4(1), 0.2f, 0.2f},
        {"mesh scaled up twice", glm::scale(Mat4(1), Vec3(2)), 0.4f, 0.2f},
        {"turned and moved", glm::rotate(glm::translate(Mat4(1), Vec3(3, 1, 0)), 0.7f, Vec3(0, 1, 0)), 0.2f, 0.2f},
        {"far from its mesh's origin", Mat4(1), 0.2f, 0.2f, {500, -200, 30}},
        {"centred off the surface", Mat4(1), 0.3f, 0.3f, {0, 0, 0}, 0.15f},
        {"centred off the surface, scaled", glm::scale(Mat4(1), Vec3(2)), 0.6f, 0.3f, {0, 0, 0}, -0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = std::make_shared<Mesh>();
        painttest::AddQuad(*mesh, 1, c.corner, {1, 0, 0}, {0, 1, 0}, {0, 0}, {1, 1});
        PaintSurface s = SurfaceOf(mesh, 128);
        const Vec3 centre = c.corner + Vec3(0.5f, 0.4f, c.lift);
        const int turned = s.Stamp(centre, c.radius, red, c.meshToWorld);
        int painted = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // The square's uv1 equals the position measured from its corner, so the point
                // under texel (x, y) is the texel's centre divided by 128. Dividing the distance
                // by the local radius puts the sphere's surface at 1.
                const float d = glm::length(c.corner + Vec3((x + 0.5f) / 128, (y + 0.5f) / 128, 0) - centre) / c.localRadius;
                const Rgba p = At(*s.texture(), x, y);
                if (d >= 1) {
                    EXPECT_EQ(p.a, 0) << x << "," << y;
                    EXPECT_EQ(p.r, 0);
                } else if (d <= PaintSurface::kHardEdge) {
                    EXPECT_EQ(p.a, 255) << x << "," << y;
                    EXPECT_EQ(p.r, 255);
                } else if (d > PaintSurface::kHardEdge + 0.02f && d < 0.98f) {
                    // A margin of 0.02 is left out at both ends of the soft edge, where an 8-bit
                    // alpha may round to 255 or to 0.
                    EXPECT_GT(p.a, 0) << "the soft edge: " << x << "," << y;
                    EXPECT_LT(p.a, 255);
                    EXPECT_EQ(p.r, 255) << "colour over clear shows the colour itself";
                }
                painted += p.a >= PaintSurface::kPaintedAlpha;
            }
        EXPECT_EQ(turned, painted);
        EXPECT_EQ(s.paintedTexels(), painted);
        // Half opaque at d^2 = 1 - (1 - 0.7^2) / 2, about 0.86 of the radius.
        const float counted = 3.14159f * ((1 - 0.51f / 2) * c.localRadius * c.localRadius - c.lift * c.lift) * 128 * 128;
        // Lift narrows the disc that the sphere cuts from the square, hence its square is taken
        // off. Unscaled this gives 3.14159 * 0.745 * 0.04 * 16384, about 1534 texels, with some 46
        // allowed either way for the stepped rim.
        EXPECT_NEAR(painted, counted, counted * 0.03f);
    }
}

TEST(PaintSurfaceTest, PaintIsBlendedOverWhatIsThereAndNeverTakenAway) {
    PaintSurface s = SurfaceOf(MakeSquare(), 64);
    const Vec3 centre(0.5f, 0.5f, 0);
    s.Stamp(centre, 0.3f, {0, 0, 1, 1}, Mat4(1));
    std::vector<uint8_t> before = s.texture()->pixels;
    s.Stamp(centre, 0.3f, {1, 1, 0, 0.5f}, Mat4(1));
    const Rgba middle = At(*s.texture(), 32, 32);
    // Half-clear yellow over solid blue: alpha is 0.5 + 1 * 0.5 = 1, and red and blue are both 0.5
    // * 255 = 127.5, which may round either way.
    EXPECT_EQ(middle.a, 255);
    EXPECT_NEAR(middle.r, 128, 1) << "half of the yellow over the blue";
    EXPECT_NEAR(middle.b, 127, 1);
    for (size_t i = 3; i < before.size(); i += 4) ASSERT_GE(s.texture()->pixels[i], before[i]) << "alpha only grows";
    // A see-through colour on bare texels keeps its own colour at its own alpha.
    s.Stamp({0.05f, 0.05f, 0}, 0.02f, {0, 1, 0, 0.25f}, Mat4(1));
    // Texel 3 has its centre at 3.5 / 64 = 0.055, a third of the radius from this stamp's centre
    // and out of reach of the two stamps before. Alpha is 0.25 * 255 = 63.75.
    const Rgba corner = At(*s.texture(), 3, 3);
    EXPECT_EQ(corner.g, 255);
    EXPECT_NEAR(corner.a, 64, 1);
    EXPECT_EQ(s.Stamp(centre, 0, {1, 0, 0, 1}, Mat4(1)), 0);
    EXPECT_EQ(s.Stamp(centre, 0.3f, {1, 0, 0, 0}, Mat4(1)), 0) << "a clear colour paints nothing";
}

TEST(PaintSurfaceTest, PaintOverSpotsAlreadyPaintedLandsAsIfEveryTexelWereLookedAt) {
    // Stamps pass by cells they left all one colour when they bring that colour; a surface resampled
    // before every stamp forgets that, so it looks at every texel: both must end alike.
    const Color red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1}, glaze{0.9f, 0.1f, 0.1f, 0.5f}, tint{0.2f, 0.9f, 0.2f, 0.4f};
    struct Case {
        const char* name;
        std::vector<Color> colors;  // stamp n takes colors[n % size]
        Mat4 pose;
        bool overwrite = false;  // half way, pixels are written otherwise (and resampled)
    };
    // Stretching one axis turns the world sphere into an ellipsoid on the mesh, so no single local
    // radius describes these stamps.
    const Mat4 turned = glm::rotate(glm::scale(Mat4(1), Vec3(1, 2, 1)), 0.4f, Vec3(1, 1, 0));
    const Case cases[] = {
        {"one colour over and over", {red}, Mat4(1)},
        {"one colour, sheared pose", {red}, turned},
        {"two colours taking turns", {red, red, blue}, Mat4(1)},
        {"a see-through coat of the same colour", {red, glaze}, Mat4(1)},
        {"a see-through coat of another colour", {red, red, tint}, turned},
        {"pixels written otherwise half way", {blue}, Mat4(1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintSurface fast = SurfaceOf(MakeFold(), 128), plain = SurfaceOf(MakeFold(), 128);
        for (int n = 0; n < 120; ++n) {
            // Dabs wandering over both faces and back over the same spots.
            const float a = 0.5f + 0.45f * std::sin(0.37f * static_cast<float>(n)), b = 0.5f + 0.45f * std::cos(0.23f * static_cast<float>(n));
            // Odd stamps land on the z = 0 square and even ones on the x = 1 square; with a list
            // of three colours both squares meet each entry.
            const Vec3 centre = n % 2 ? Vec3(a, b, 0) : Vec3(1, b, a);
            const Color color = c.colors[static_cast<size_t>(n) % c.colors.size()];
            if (c.overwrite && n == 60)
                for (PaintSurface* s : {&fast, &plain}) {
                    // Two texels a step, writing the red byte of the first. Resample has to
                    // follow, since a cell remembered as one colour may no longer be so.
                    for (size_t i = 0; i < s->texture()->pixels.size(); i += 8) s->texture()->pixels[i] = 7;
                    s->Resample();
                }
            plain.Resample();
            EXPECT_EQ(fast.Stamp(centre, 0.15f, color, c.pose), plain.Stamp(centre, 0.15f, color, c.pose)) << n;
        }
        EXPECT_EQ(fast.texture()->pixels, plain.texture()->pixels);
        EXPECT_EQ(fast.paintedTexels(), plain.paintedTexels());
        EXPECT_EQ(fast.texture()->dirtyRect, plain.texture()->dirtyRect);
    }
}

TEST(PaintSurfaceTest, CoverageRisesFromNothingToWholeAsThePartFills) {
    PaintSurface s = SurfaceOf(MakeFold(), 128);
    EXPECT_EQ(s.coverage(), 0);
    const Mat4 pose = glm::rotate(Mat4(1), 0.3f, Vec3(1, 0, 0));
    float last = 0;
    int stamps = 0;
    // Rows of dabs over both faces of the fold.
    for (float a = 0; a <= 1.0001f; a += 0.05f)
        for (float b = 0; b <= 1.0001f; b += 0.05f) {
            // Dabs stand 0.05 apart, so no point of a square is more than 0.036 from one, inside
            // the opaque core of 0.7 * 0.06 = 0.042. That is what lets coverage reach exactly 1.
            s.Stamp({a, b, 0}, 0.06f, {0.2f, 0.8f, 0.3f, 1}, pose);
            s.Stamp({1, b, a}, 0.06f, {0.2f, 0.8f, 0.3f, 1}, pose);
            stamps += 2;
            ASSERT_GE(s.coverage(), last);
            last = s.coverage();
            if (stamps == 40) {
                // The first forty stamps all have a = 0: strips about 0.05 wide along x = 0 and on
                // both sides of the seam, so near 0.15 out of two unit squares, or 0.075.
                EXPECT_GT(last, 0.03f);
                EXPECT_LT(last, 0.2f);
            }
        }
    EXPECT_EQ(s.paintedTexels(), s.coveredTexels());
    EXPECT_EQ(s.coverage(), 1) << "the gutters are painted too but never counted";
    EXPECT_EQ(s.Recount(), s.coveredTexels());
    EXPECT_EQ(s.Resample(), s.coveredTexels());
}

TEST(PaintSurfaceTest, ASeamTexelIsPaintedFromBothSides) {
    // The fold's seam runs along x = 1, z = 0: texel column 27 of the first chart (u up to 0.4375 at 64
    // texels) and column 36 of the second; between them lie the gutters and an unused band.
    for (const Vec3 side : {Vec3(0.97f, 0.2f, 0), Vec3(1, 0.2f, 0.03f)}) {
        SCOPED_TRACE(testing::Message() << "stamp at " << side.x << "," << side.z);
        PaintSurface s = SurfaceOf(MakeFold(), 64);
        s.Stamp(side, 0.1f, {1, 0, 0, 1}, Mat4(1));
        const int row = 6;  // v = 0.1 of the chart's 0.4375 at 64 texels: y = 0.2 on the mesh
        // On the mesh these two texels lie at x = 0.98 and at z = 0.02, within half the radius of
        // either stamp, so both get the full colour.
        EXPECT_EQ(At(*s.texture(), 27, row).a, 255) << "the first chart's last column";
        EXPECT_EQ(At(*s.texture(), 36, row).a, 255) << "the second chart's first column";
        EXPECT_EQ(At(*s.texture(), 28, row).a, 255) << "and the gutters beside them";
        EXPECT_EQ(At(*s.texture(), 35, row).a, 255);
        // The gutters take columns 28, 29 and 34, 35, which leaves 30 to 33 without a point on the
        // mesh.
        EXPECT_EQ(At(*s.texture(), 32, row).a, 0) << "the band between the charts belongs to neither";
    }
}

TEST(PaintSurfaceTest, TheChangedRectangleIsMarkedOnTheTexture) {
    PaintSurface s = SurfaceOf(MakeSquare(), 128);
    const uint64_t version = s.texture()->version;
    s.Stamp({0.5f, 0.25f, 0}, 0.1f, {1, 1, 1, 1}, Mat4(1));
    const PixelRect r = s.texture()->dirtyRect;
    EXPECT_GT(s.texture()->version, version);
    EXPECT_GE(s.texture()->dirtySince, version);
    int minX = 128, maxX = -1, minY = 128, maxY = -1;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (At(*s.texture(), x, y).a > 0) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    // The rectangle must fit tightly around the texels that changed. Its width counts both end
    // columns, hence the + 1.
    EXPECT_EQ(r, (PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1}));
    s.texture()->ClearDirtyRect();
    const uint64_t painted = s.texture()->version;
    s.Stamp({3, 3, 3}, 0.1f, {1, 1, 1, 1}, Mat4(1));
    EXPECT_EQ(s.texture()->version, painted) << "a stamp off the mesh changes nothing";
    EXPECT_TRUE(s.texture()->dirtyRect.empty());
}

TEST(PaintSurfaceTest, CountsBitsOfAnyPattern) {
    const std::vector<uint64_t> words = {0, ~uint64_t{0}, 0x8000000000000001ULL, 0x0F0F, 1};
    EXPECT_EQ(CountBits(words), 0 + 64 + 2 + 8 + 1);
    EXPECT_EQ(CountBits({}), 0);
}

}  // namespace
}  // namespace chiselry
