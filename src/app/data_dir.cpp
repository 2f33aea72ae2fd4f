#include "app/data_dir.h"

#include <cstdlib>

namespace chiselry {

std::filesystem::path ResolveDataDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "chiselry";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/chiselry";
    return std::filesystem::current_path() / "chiselry-data";
}

}  // namespace chiselry
