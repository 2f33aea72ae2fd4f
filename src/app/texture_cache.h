#pragma once
// GPU copies of textures, uploaded on first use and again whenever a texture's version changes (only its
// dirty rectangle when the copy is recent enough). Keyed like the mesh cache: a weak reference tells a
// live texture from a new one at a reused address.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/texture.h"

namespace chiselry {

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // How a texture is sampled. A picture gets mipmaps on its first upload (and none once it changes);
    // paint changes stroke by stroke, so it keeps one level and is sampled plainly from the start, which
    // also spares the driver a third more memory for each painted part.
    enum class Use { Picture, Paint };

    // The GL texture of `texture`, or `fallback` when there is none or its pixels don't match its size.
    [[nodiscard]] GLuint Get(const TextureRef& texture, GLuint fallback, Use use = Use::Picture);
    [[nodiscard]] GLuint white() const { return white_; }              // opaque white: "no texture"
    [[nodiscard]] GLuint transparent() const { return transparent_; }  // no paint
    void Collect();

private:
    struct Entry {
        GLuint id = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        int uploads = 0;
        std::weak_ptr<const Texture> owner;
    };
    static void Upload(const Texture& texture, Entry& entry, PixelRect rect, Use use);

    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
    GLuint transparent_ = 0;
};

}  // namespace chiselry
