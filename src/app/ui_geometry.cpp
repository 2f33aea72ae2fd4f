/*
 * Works in two independent steps on plain numbers: one cuts a fill out of the unit square as a
 * triangle list, the other fits a sprite's shape into a rectangle.
 */
#include "app/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace chiselry {
namespace {

void AppendQuad(Vec2 lo, Vec2 hi, std::vector<Vec2>& out) {
    out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

// Where a ray from the centre at `turns` (clockwise from up, 0..1) leaves the unit square.
Vec2 Boundary(float turns) {
    const float a = turns * 2 * glm::pi<float>();
    const Vec2 d{std::sin(a), std::cos(a)};
    // Dividing by the larger component stretches the direction until it touches a side: at 0.125
    // turns d is about (0.71, 0.71), the factor 0.71, and the result the corner (1, 1).
    return Vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

}  // namespace

void AppendFillShape(Image::FillMethod method, float amount, std::vector<Vec2>& out) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // A full radial fill ends here as two triangles; past the next line `a` lies strictly between
    // 0 and 1.
    if (method == Image::FillMethod::None || a >= 1) return AppendQuad({0, 0}, {1, 1}, out);
    if (a <= 0) return;
    switch (method) {
        case Image::FillMethod::Horizontal:
            return AppendQuad({0, 0}, {a, 1}, out);
        case Image::FillMethod::Vertical:
            return AppendQuad({0, 0}, {1, a}, out);
        case Image::FillMethod::Radial360: {
            // A fan round the centre: from twelve o'clock through every corner passed to the end angle.
            const Vec2 centre{0.5f, 0.5f};
            Vec2 previous = Boundary(0);
            // Corners lie at 0.125, 0.375, 0.625 and 0.875 turns, so an amount of 0.5 passes two
            // and gives three triangles.
            for (float corner = 0.125f; corner < a; corner += 0.25f) {
                const Vec2 p = Boundary(corner);
                out.insert(out.end(), {centre, previous, p});
                previous = p;
            }
            out.insert(out.end(), {centre, previous, Boundary(a)});
            return;
        }
        case Image::FillMethod::None:
            break;
    }
}

Vec2 PictureHalfSize(Vec2 size, const Sprite* sprite, bool preserveAspect) {
    Vec2 half = 0.5f * size;
    if (!preserveAspect || !sprite || sprite->rectSize.x <= 0 || sprite->rectSize.y <= 0 || size.y == 0) return half;
    const float spriteAspect = sprite->rectSize.x / sprite->rectSize.y;
    // A square sprite in 200 x 100 has 2 > 1, so the half width shrinks from 100 to 50.
    if (size.x / size.y > spriteAspect)
        half.x = half.y * spriteAspect;
    else
        half.y = half.x / spriteAspect;
    return half;
}

}  // namespace chiselry
