#pragma once
// Writes a scene in the game's axes as <name>.gltf with its buffer in <name>.bin: the mirror image of
// what content/gltf_scene.h reads. Each material slot of a mesh becomes a primitive with vertices of
// its own, so a reader never copies vertices it does not draw.

#include <filesystem>
#include <string>

#include "content/gltf_scene.h"

namespace chiselry::tools {

// False with a reason when the files cannot be written.
[[nodiscard]] bool WriteGltf(const GltfScene& scene, const std::filesystem::path& file, std::string& error);

}  // namespace chiselry::tools
