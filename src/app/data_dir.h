#pragma once
#include <filesystem>
#include <string>

namespace chiselry {

// The player's data folder: the given one, else $XDG_DATA_HOME/chiselry, else ~/.local/share/chiselry.
[[nodiscard]] std::filesystem::path ResolveDataDir(const std::string& requested);

// Makes the folder when it is missing. What is wrong with it, or "" when it is a folder now.
[[nodiscard]] std::string PrepareDataDir(const std::filesystem::path& dir);

}  // namespace chiselry
