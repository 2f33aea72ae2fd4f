#pragma once
// A quick look at a model without the game: a PNG of four small software-rendered views — the block as
// the player first sees it, the block with its first section carved, and the figure alone from the front
// and from three quarters. Flat-shaded, no textures: enough to see that a cat looks like a cat.

#include <filesystem>
#include <string>

#include "content/gltf_scene.h"

namespace chiselry::tools {

[[nodiscard]] bool WritePreview(const GltfScene& scene, int woodBlockNode, const std::filesystem::path& file,
                                std::string& error);

}  // namespace chiselry::tools
