#include "app/texture_cache.h"

#include <string>

#include "platform/log.h"

namespace chiselry {
namespace {

GLuint SolidTexture(uint32_t rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

}  // namespace

TextureCache::TextureCache() : white_(SolidTexture(0xFFFFFFFFu)), transparent_(SolidTexture(0)) {}

TextureCache::~TextureCache() {
    for (auto& [texture, entry] : entries_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &transparent_);
}

GLuint TextureCache::Get(const TextureRef& texture, GLuint fallback) {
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
            Upload(*texture, entry, rectOnly ? texture->dirtyRect : PixelRect{0, 0, texture->width, texture->height});
        }
        texture->ClearDirtyRect();
    }
    return entry.id ? entry.id : fallback;
}

void TextureCache::Upload(const Texture& texture, Entry& entry, PixelRect rect) {
    const bool resized = entry.id == 0 || entry.width != texture.width || entry.height != texture.height;
    if (!entry.id) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (resized) {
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
    // Pictures that never change get mipmaps; a texture that keeps changing (paint, a photo being retaken)
    // would pay for them on every upload, so it is sampled plainly instead.
    if (++entry.uploads == 1) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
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
