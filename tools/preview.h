#pragma once
// A quick look at every piece without the game: one PNG, a row per piece under its name and kind, of four
// small software-rendered views — the block as the player first sees it, the block half carved (every
// other chunk gone), the finished figure from the front, and the figure turned for its photo and seen
// from the photo camera. Flat-shaded, no textures: enough to see that a cat looks like a cat.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/model_builder.h"
#include "tools/model_description.h"

namespace chiselry::tools {

struct PreviewPiece {
    const ModelDescription* description = nullptr;
    const BuiltModel* model = nullptr;
};

[[nodiscard]] bool WriteContactSheet(const std::vector<PreviewPiece>& pieces, const std::filesystem::path& file,
                                     std::string& error);

}  // namespace chiselry::tools
