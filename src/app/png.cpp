#include "app/png.h"

#include <string>

#include "platform/log.h"

// Private to this file, so another library bundling stb cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace chiselry {

bool SavePng(const std::filesystem::path& path, const Texture& texture) {
    const size_t stride = static_cast<size_t>(texture.width) * 4;
    if (texture.width <= 0 || texture.height <= 0 || texture.pixels.size() != stride * static_cast<size_t>(texture.height)) {
        Log::Error("Cannot save " + path.string() + ": the texture has no pixels of its size");
        return false;
    }
    // Textures keep rows bottom to top, PNG top to bottom: start at the last row and step backwards.
    const uint8_t* top = texture.pixels.data() + stride * static_cast<size_t>(texture.height - 1);
    if (!stbi_write_png(path.c_str(), texture.width, texture.height, 4, top, -static_cast<int>(stride))) {
        Log::Error("Cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace chiselry
