#include "app/texture_cache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log.h"

namespace chiselry {
namespace {

constexpr GLint kEveryLevel = 1000;  // GL's own default for the last level sampled

GLuint SolidTexture(uint32_t rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

// The next level of a mipmap chain: each texel the mean of the (up to) 2 x 2 it covers. Made here rather
// than by glGenerateMipmap: a software driver compiles a blit shader for that, which costs the first
// frame more than the arithmetic.
void HalveRgba(const uint8_t* from, int width, int height, std::vector<uint8_t>& to, int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    to.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight) * 4);
    for (int y = 0; y < outHeight; ++y) {
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < outWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int px, int py) {
                    return static_cast<unsigned>(from[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4 + static_cast<size_t>(c)]);
                };
                to[(static_cast<size_t>(y) * static_cast<size_t>(outWidth) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
        }
    }
}

// Every level below the first, uploaded into the bound texture.
void UploadMipmaps(const Texture& texture) {
    std::vector<uint8_t> level[2];
    const uint8_t* from = texture.pixels.data();
    int width = texture.width, height = texture.height;
    for (int n = 1; width > 1 || height > 1; ++n) {
        std::vector<uint8_t>& to = level[n % 2];
        HalveRgba(from, width, height, to, width, height);
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
        from = to.data();
    }
}

}  // namespace

TextureCache::TextureCache() : white_(SolidTexture(0xFFFFFFFFu)), transparent_(SolidTexture(0)) {}

TextureCache::~TextureCache() {
    for (auto& [texture, entry] : entries_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &transparent_);
}

GLuint TextureCache::Get(const TextureRef& texture, GLuint fallback, Use use) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return fallback;
    Entry& entry = entries_[texture.get()];
    if (entry.owner.lock() != texture) {
        if (entry.id) glDeleteTextures(1, &entry.id);
        entry = Entry{};
        entry.owner = texture;
    }
    if (entry.version != texture->version) {
        const bool rectOnly = entry.id != 0 && entry.version >= texture->dirtySince && !texture->dirtyRect.empty();
        entry.version = texture->version;
        if (texture->pixels.size() != static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4) {
            Log::Warning("Texture of " + std::to_string(texture->width) + "x" + std::to_string(texture->height) +
                         " has " + std::to_string(texture->pixels.size()) + " bytes of pixels, drawn without it");
            if (entry.id) glDeleteTextures(1, &entry.id);
            entry.id = 0;
        } else {
            Upload(*texture, entry, rectOnly ? texture->dirtyRect : PixelRect{0, 0, texture->width, texture->height}, use);
        }
        texture->ClearDirtyRect();
    }
    return entry.id ? entry.id : fallback;
}

void TextureCache::Upload(const Texture& texture, Entry& entry, PixelRect rect, Use use) {
    const bool resized = entry.id == 0 || entry.width != texture.width || entry.height != texture.height;
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool mipmapped = use == Use::Picture && entry.uploads == 0;
    if (resized) {
        // Told before the pixels arrive, the driver sets aside room for one level only.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmapped ? kEveryLevel : 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // Paint changes a small rectangle a frame: only that goes to the GPU.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width);
        const size_t first = (static_cast<size_t>(rect.y) * static_cast<size_t>(texture.width) + static_cast<size_t>(rect.x)) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.pixels.data() + first);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    entry.width = texture.width;
    entry.height = texture.height;
    // A picture that changes after all (a photo being retaken) would pay for its mipmaps on every upload,
    // so from its second upload on it is sampled plainly.
    if (mipmapped) {
        UploadMipmaps(texture);
    } else if (entry.uploads == 1) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    ++entry.uploads;
}

void TextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace chiselry
