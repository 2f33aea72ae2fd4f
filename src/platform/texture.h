#pragma once
// CPU-side pictures. The renderer uploads a texture when its version changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace chiselry {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows bottom to top
    uint64_t version = 1;         // bump after changing pixels
    bool renderTarget = false;    // filled by the renderer (a camera renders into it)
    int depthBits = 0;            // render targets: depth buffer precision

    Texture() = default;
    Texture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    void MarkDirty() { ++version; }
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

inline std::shared_ptr<Sprite> Sprite::Whole(TextureRef texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->rectSize = texture ? Vec2(texture->width, texture->height) : Vec2(0);
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

}  // namespace chiselry
