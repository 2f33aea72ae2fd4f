/*
 * Checks the triangles that fill part of a unit square, and the half size at which a picture is
 * drawn in its rectangle. Fills are judged by total area, by staying inside the square and by the
 * side they grow from, so the way a shape is cut into triangles is left free.
 */
#include "app/ui_geometry.h"

#include <gtest/gtest.h>

namespace chiselry {
namespace {

// Sums half the cross product of two edges of each triangle: 0,0, 1,0 and 0,1 give 0.5. The sign
// is dropped, so winding doesn't matter, but overlapping triangles would count twice and show up
// as too large an area.
float Area(const std::vector<Vec2>& triangles) {
    float area = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i + 1] - triangles[i], b = triangles[i + 2] - triangles[i];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

TEST(FillShapeTest, CoversTheFilledShareOfTheSquare) {
    using M = Image::FillMethod;
    struct Case {
        M method;
        float amount;
        float area;
    };
    // Radial fills sweep an angle, so their area matches the amount at each eighth of a turn.
    const Case cases[] = {
        {M::None, 0.3f, 1},       {M::Horizontal, 0, 0},       {M::Horizontal, 0.3f, 0.3f}, {M::Horizontal, 1, 1},
        {M::Vertical, 0.7f, 0.7f}, {M::Vertical, -2, 0},        {M::Vertical, 5, 1},         {M::Radial360, 0.125f, 0.125f},
        {M::Radial360, 0.25f, 0.25f}, {M::Radial360, 0.5f, 0.5f}, {M::Radial360, 0.625f, 0.625f},
        {M::Radial360, 0.875f, 0.875f}, {M::Radial360, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount);
        std::vector<Vec2> shape;
        // Amounts outside 0 to 1 are clamped, so -2 gives nothing and 5 the full square, while
        // None ignores the amount altogether.
        AppendFillShape(c.method, c.amount, shape);
        EXPECT_EQ(shape.size() % 3, 0u);
        EXPECT_NEAR(Area(shape), c.area, 1e-4);
        for (const Vec2 p : shape) {
            EXPECT_GE(p.x, -1e-5f);
            EXPECT_LE(p.x, 1 + 1e-5f);
            EXPECT_GE(p.y, -1e-5f);
            EXPECT_LE(p.y, 1 + 1e-5f);
        }
    }
}

TEST(FillShapeTest, DirectionsOfEachFill) {
    std::vector<Vec2> h, v, r;
    AppendFillShape(Image::FillMethod::Horizontal, 0.4f, h);
    AppendFillShape(Image::FillMethod::Vertical, 0.4f, v);
    AppendFillShape(Image::FillMethod::Radial360, 0.25f, r);
    for (const Vec2 p : h) EXPECT_LE(p.x, 0.4f + 1e-5f) << "from the left";
    for (const Vec2 p : v) EXPECT_LE(p.y, 0.4f + 1e-5f) << "from the bottom";
    // A quarter turn clockwise from twelve o'clock is the top-right quarter.
    for (const Vec2 p : r) {
        EXPECT_GE(p.x, 0.5f - 1e-5f);
        EXPECT_GE(p.y, 0.5f - 1e-5f);
    }
    // Growing the amount only ever adds area.
    float last = 0;
    // A hundred additions of 0.01f don't land exactly on 1, so the limit lies slightly above it to
    // let the last step in.
    for (float a = 0; a <= 1.0001f; a += 0.01f) {
        std::vector<Vec2> s;
        AppendFillShape(Image::FillMethod::Radial360, a, s);
        EXPECT_GE(Area(s), last - 1e-5f) << a;
        last = Area(s);
    }
}

// With the aspect kept, the smaller of the two ratios sets the scale. A 200 by 100 sprite in 400
// by 400 has ratios 2 and 4, so it is drawn at 400 by 200, half of which is 200 by 100. Without a
// sprite there is no shape to keep and the rectangle is filled.
TEST(PictureHalfSizeTest, PreserveAspectFitsTheSpriteInside) {
    auto sprite = std::make_shared<Sprite>();
    sprite->rectSize = {200, 100};
    EXPECT_EQ(PictureHalfSize({400, 400}, sprite.get(), false), Vec2(200, 200));
    EXPECT_EQ(PictureHalfSize({400, 400}, sprite.get(), true), Vec2(200, 100));
    EXPECT_EQ(PictureHalfSize({1000, 100}, sprite.get(), true), Vec2(100, 50));
    EXPECT_EQ(PictureHalfSize({400, 400}, nullptr, true), Vec2(200, 200));
}

}  // namespace
}  // namespace chiselry
