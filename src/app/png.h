#pragma once
// PNG files of textures: photos of finished pieces and screenshots.

#include <filesystem>

#include "platform/texture.h"

namespace chiselry {

// Writes the texture (RGBA8, rows bottom to top) as a PNG the right way up, as RGB when every pixel is
// opaque. False, with the reason logged, when the texture is malformed or the file cannot be written.
[[nodiscard]] bool SavePng(const std::filesystem::path& path, const Texture& texture);

}  // namespace chiselry
