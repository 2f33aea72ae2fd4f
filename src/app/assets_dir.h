#pragma once
#include <filesystem>
#include <string>

namespace chiselry {

// The running program's file, resolved through /proc; empty when that cannot be read.
[[nodiscard]] std::filesystem::path RunningExecutable();

// The game's assets folder: the one asked for, else $CHISELRY_ASSETS, else the installed layout's
// share/chiselry beside the executable's bin/, else the source tree's assets folder this build was made
// from. Only a folder holding models/ counts. Empty, with every place tried in `error`, when none does.
// `executable` is this program's own path unless a test gives another.
[[nodiscard]] std::filesystem::path FindAssetsDir(const std::string& requested, std::string& error,
                                                  const std::filesystem::path& executable = RunningExecutable());

}  // namespace chiselry
