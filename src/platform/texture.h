#pragma once
// CPU-side pictures. The renderer uploads a texture when its version changes: the whole picture, or only
// the dirty rectangle when its copy is recent enough (see PixelRect below).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace chiselry {

// A rectangle of pixels, [x, x + width) by [y, y + height).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows bottom to top
    uint64_t version = 1;         // bump after changing pixels
    bool renderTarget = false;    // filled by the renderer (a camera renders into it)
    int depthBits = 0;            // render targets: depth buffer precision

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    // Pixels changed where nobody kept track: every copy uploads the whole picture.
    void MarkDirty() {
        ++version;
        dirtySince = version;
        dirtyRect = {};
    }
    // Pixels changed inside `rect` only. A copy taken at version dirtySince or later needs only dirtyRect
    // (the union of such changes) to be current; an older one needs the whole picture.
    void MarkDirty(PixelRect rect);
    // The uploader calls this once its copy is current, so the next rectangle starts afresh.
    void ClearDirtyRect() { dirtyRect = {}; }

    PixelRect dirtyRect;
    uint64_t dirtySince = 1;
};
using TextureRef = std::shared_ptr<Texture>;

// A rectangle of a texture (in pixels) with a pivot (0..1 inside the rectangle).
struct Sprite {
    TextureRef texture;
    Vec2 rectMin{0, 0};
    Vec2 rectSize{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    std::string name;

    [[nodiscard]] static std::shared_ptr<Sprite> Whole(TextureRef texture, std::string name = {});
};
using SpriteRef = std::shared_ptr<Sprite>;

inline void Texture::MarkDirty(PixelRect rect) {
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.width, width), y1 = std::min(rect.y + rect.height, height);
    if (x1 <= x0 || y1 <= y0) return;
    if (dirtyRect.empty()) {
        dirtySince = version;
        dirtyRect = {x0, y0, x1 - x0, y1 - y0};
    } else {
        const int ux0 = std::min(dirtyRect.x, x0), uy0 = std::min(dirtyRect.y, y0);
        const int ux1 = std::max(dirtyRect.x + dirtyRect.width, x1), uy1 = std::max(dirtyRect.y + dirtyRect.height, y1);
        dirtyRect = {ux0, uy0, ux1 - ux0, uy1 - uy0};
    }
    ++version;
}

inline std::shared_ptr<Sprite> Sprite::Whole(TextureRef texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->rectSize = texture ? Vec2(texture->width, texture->height) : Vec2(0);
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

}  // namespace chiselry
