#include "content/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace chiselry {
namespace {

// ---------------------------------------------------------------- distances
// In pixels, y up (texture rows run bottom to top); negative inside.

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float Circle(Vec2 p, Vec2 centre, float radius) { return Length(p.x - centre.x, p.y - centre.y) - radius; }

// A line from a to b thickened to `radius`.
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float t = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - radius;
}

float RoundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float corner) {
    const Vec2 q = glm::abs(p - centre) - halfSize + Vec2(corner);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

// A heart with its point at `bottom`, `height` tall and a little wider.
float Heart(Vec2 p, Vec2 bottom, float height) {
    Vec2 q = (p - bottom) / height;
    q.x = std::abs(q.x);
    auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
    if (q.y + q.x > 1) return (std::sqrt(dot2(q - Vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4) * height;
    const float d = std::sqrt(std::min(dot2(q - Vec2(0, 1)), dot2(q - 0.5f * std::max(q.x + q.y, 0.0f))));
    return d * (q.x > q.y ? 1.0f : -1.0f) * height;
}

// ---------------------------------------------------------------- painting

class Canvas {
public:
    Canvas(int width, int height) : texture_(std::make_shared<Texture>(width, height)) {}

    // Lays `colour` over every pixel as much as the shape covers its centre: a ramp `softness` pixels wide
    // across the edge, where `distance` is 0. The distances here are built from true distances, so they
    // grow no faster than one a pixel, and a block whose centre lies well outside is skipped whole.
    void Fill(const Color& colour, const std::function<float(Vec2)>& distance, float softness = 1) {
        constexpr int kBlock = 8;
        const float reach = (kBlock - 1) * 0.5f * std::sqrt(2.0f) + 0.01f;  // block centre to its farthest pixel centre, and rounding
        for (int by = 0; by < texture_->height; by += kBlock)
            for (int bx = 0; bx < texture_->width; bx += kBlock) {
                const int xEnd = std::min(bx + kBlock, texture_->width), yEnd = std::min(by + kBlock, texture_->height);
                const Vec2 centre{0.5f * static_cast<float>(bx + xEnd), 0.5f * static_cast<float>(by + yEnd)};
                if (distance(centre) - reach >= 0.5f * softness) continue;
                for (int y = by; y < yEnd; ++y)
                    for (int x = bx; x < xEnd; ++x) {
                        const float d = distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                        const float a = colour.a * std::clamp(0.5f - d / softness, 0.0f, 1.0f);
                        if (a > 0) Over(x, y, colour, a);
                    }
            }
    }
    // A shape with a dark rim of `rim` pixels inside its edge.
    void Shape(const Color& fill, const Color& rimColour, float rim, const std::function<float(Vec2)>& distance) {
        Fill(rimColour, distance);
        Fill(fill, [&](Vec2 p) { return distance(p) + rim; });
    }
    // A soft dark blur of a shape, moved by `offset`.
    void Shadow(Vec2 offset, float softness, float opacity, const std::function<float(Vec2)>& distance) {
        Fill({0, 0, 0, opacity}, [&](Vec2 p) { return distance(p - offset); }, softness);
    }
    [[nodiscard]] SpriteRef Done(std::string name) { return Sprite::Whole(std::move(texture_), std::move(name)); }
    [[nodiscard]] Vec2 size() const { return {static_cast<float>(texture_->width), static_cast<float>(texture_->height)}; }

private:
    void Over(int x, int y, const Color& c, float a) {
        uint8_t* px = &texture_->pixels[(static_cast<size_t>(y) * static_cast<size_t>(texture_->width) + static_cast<size_t>(x)) * 4];
        const float below = px[3] / 255.0f;
        const float out = a + below * (1 - a);
        const float rgb[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) {
            const float mixed = (rgb[i] * a + px[i] / 255.0f * below * (1 - a)) / out;
            px[i] = static_cast<uint8_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255));
        }
        px[3] = static_cast<uint8_t>(std::lround(out * 255));
    }

    TextureRef texture_;
};

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kEdge{0.12f, 0.09f, 0.07f, 0.85f};  // outlines: dark brown, like the wood's shadows

// Pictures are drawn at twice the size they take in the 1080-wide interface, so they stay sharp on a large
// screen.
SpriteRef Aimer() {
    Canvas c(256, 256);
    const Vec2 mid = c.size() * 0.5f;
    const float outer = 120, ring = 16, tick = 9;
    auto ringShape = [&](Vec2 p) { return std::abs(Circle(p, mid, outer - 0.5f * ring)) - 0.5f * ring; };
    auto ticks = [&](Vec2 p) {
        float d = Circle(p, mid, 9);  // the centre dot
        for (const Vec2 dir : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
            d = std::min(d, Capsule(p, mid + dir * (outer - ring), mid + dir * 52.0f, 0.5f * tick));
        return d;
    };
    // The dark edge around every part keeps the white readable against the pale block.
    c.Fill(kEdge, [&](Vec2 p) { return std::min(ringShape(p), ticks(p)) - 4; });
    c.Fill(kWhite, [&](Vec2 p) { return std::min(ringShape(p), ticks(p)); });
    return c.Done("Aimer");
}

SpriteRef AimerLoad() {
    Canvas c(256, 256);
    const Vec2 mid = c.size() * 0.5f;
    c.Fill(kWhite, [&](Vec2 p) { return std::abs(Circle(p, mid, 108)) - 16; });
    return c.Done("AimerLoad");
}

SpriteRef Finger() {
    Canvas c(240, 300);
    // The index finger up the middle, the other fingers curled across the palm, the thumb along its left.
    auto hand = [](Vec2 p) {
        float d = Capsule(p, {120, 255}, {120, 150}, 27);                  // index finger
        d = std::min(d, RoundedBox(p, {136, 100}, {58, 62}, 30));          // palm and the curled fingers
        d = std::min(d, Capsule(p, {70, 125}, {52, 175}, 22));             // thumb
        d = std::min(d, RoundedBox(p, {136, 22}, {46, 30}, 10));           // cuff
        return d;
    };
    auto knuckles = [](Vec2 p) {
        float d = 1e9f;
        for (const float y : {135.0f, 100.0f, 65.0f}) d = std::min(d, Capsule(p, {150, y}, {192, y}, 1.5f));
        return d;
    };
    c.Shadow({10, -12}, 14, 0.45f, hand);
    c.Shape({0.98f, 0.93f, 0.86f, 1}, kEdge, 6, hand);
    c.Fill(kEdge, [&](Vec2 p) { return knuckles(p); });
    c.Fill({1, 1, 1, 0.6f}, [](Vec2 p) { return RoundedBox(p, {136, 22}, {40, 24}, 6); });  // the cuff paler
    return c.Done("Finger");
}

SpriteRef HeartSprite() {
    Canvas c(180, 180);
    auto heart = [](Vec2 p) { return Heart(p, {90, 14}, 140); };
    c.Shape(kWhite, {0.7f, 0.7f, 0.7f, 1}, 10, heart);
    c.Fill({1, 1, 1, 0.55f}, [](Vec2 p) { return Capsule(p, {50, 128}, {62, 144}, 8); });  // a shine
    return c.Done("Heart");
}

SpriteRef Coin() {
    Canvas c(140, 140);
    const Vec2 mid = c.size() * 0.5f;
    c.Shape(kWhite, {0.62f, 0.5f, 0.35f, 1}, 7, [&](Vec2 p) { return Circle(p, mid, 66); });
    c.Fill({0.78f, 0.72f, 0.62f, 1}, [&](Vec2 p) { return std::abs(Circle(p, mid, 46)) - 4; });  // the raised rim
    return c.Done("Coin");
}

SpriteRef Diamond() {
    Canvas c(140, 140);
    // Crown across the top, the pavilion down to a point.
    const Vec2 tl{22, 100}, tr{118, 100}, ttl{46, 126}, ttr{94, 126}, tip{70, 12};
    // The outline runs clockwise, so the distance to each side's line is positive on its left, outside.
    auto edge = [](Vec2 p, Vec2 a, Vec2 b) {
        const Vec2 n = glm::normalize(Vec2(a.y - b.y, b.x - a.x));
        return glm::dot(p - a, n);
    };
    auto gem = [&](Vec2 p) {
        return std::max({edge(p, tl, ttl), edge(p, ttl, ttr), edge(p, ttr, tr), edge(p, tr, tip), edge(p, tip, tl)});
    };
    c.Shape(kWhite, {0.35f, 0.45f, 0.55f, 1}, 6, gem);
    // Facets: the right half of the pavilion in shade, and the girdle line between crown and pavilion.
    c.Fill({0.72f, 0.8f, 0.88f, 1}, [&](Vec2 p) { return std::max({gem(p) + 6, 70 - p.x, p.y - 100}); });
    c.Fill({0.35f, 0.45f, 0.55f, 1}, [&](Vec2 p) { return std::max(gem(p) + 6, std::abs(p.y - 100) - 2); });
    return c.Done("Diamond");
}

}  // namespace

const UiSprites& SharedUiSprites() {
    static const UiSprites sprites{Aimer(), AimerLoad(), Finger(), HeartSprite(), Coin(), Diamond()};
    return sprites;
}

}  // namespace chiselry
