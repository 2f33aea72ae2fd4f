#pragma once
#include <filesystem>
#include <string>

namespace chiselry {

// The player's data folder: the given one, else $XDG_DATA_HOME/chiselry, else ~/.local/share/chiselry.
[[nodiscard]] std::filesystem::path ResolveDataDir(const std::string& requested);

}  // namespace chiselry
