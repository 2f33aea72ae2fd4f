/*
 * Chooses the folder for the player's data from the request, then the environment, then the
 * working directory; making it is a separate step that reports failure as text for the caller to
 * show.
 */
#include "app/data_dir.h"

#include <cstdlib>
#include <system_error>

namespace chiselry {

std::filesystem::path ResolveDataDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    // The XDG rules call for absolute paths, so an empty or relative value falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "chiselry";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/chiselry";
    return std::filesystem::current_path() / "chiselry-data";
}

std::string PrepareDataDir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return "";
    if (std::filesystem::exists(dir, ec))
        return "The data folder " + dir.string() + " is not a folder; progress of this run will not be kept";
    std::filesystem::create_directories(dir, ec);
    if (ec) return "The data folder " + dir.string() + " cannot be made (" + ec.message() + "); progress of this run will not be kept";
    return "";
}

}  // namespace chiselry
