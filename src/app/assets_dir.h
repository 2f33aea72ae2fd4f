#pragma once
#include <filesystem>
#include <string>

namespace chiselry {

// The game's assets folder: the one asked for, else $CHISELRY_ASSETS, else ../assets next to the
// executable (an installed layout), else the source tree's assets folder this build was made from. Only a
// folder holding models/ counts. Empty, with every place tried in `error`, when none does.
[[nodiscard]] std::filesystem::path FindAssetsDir(const std::string& requested, std::string& error);

}  // namespace chiselry
