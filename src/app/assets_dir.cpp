#include "app/assets_dir.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace chiselry {
namespace {

bool HoldsModels(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir / "models", ec);
}

std::filesystem::path NextToExecutable() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().parent_path() / "assets";
}

}  // namespace

std::filesystem::path FindAssetsDir(const std::string& requested, std::string& error) {
    std::vector<std::filesystem::path> candidates;
    if (!requested.empty()) {
        candidates.emplace_back(requested);  // asked for by name: nothing else stands in for it
    } else {
        if (const char* env = std::getenv("CHISELRY_ASSETS"); env && *env) candidates.emplace_back(env);
        if (std::filesystem::path next = NextToExecutable(); !next.empty()) candidates.push_back(std::move(next));
#ifdef CHISELRY_ASSETS_DIR
        candidates.emplace_back(CHISELRY_ASSETS_DIR);
#endif
    }
    for (const std::filesystem::path& dir : candidates)
        if (HoldsModels(dir)) return dir;

    error = "No assets folder with models/ found; looked in:";
    for (const std::filesystem::path& dir : candidates) error += " " + dir.string();
    if (candidates.empty()) error += " nowhere";
    error += " (set --assets or CHISELRY_ASSETS)";
    return {};
}

}  // namespace chiselry
