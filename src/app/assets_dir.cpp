/*
 * Gathers candidate folders in order of precedence and returns the first that has a models
 * directory; `error` is written only when the whole list fails.
 */
#include "app/assets_dir.h"

#include <cstdlib>
#include <system_error>
#include <vector>

// Where the install rules put the assets, from the folder of the installed executable.
#ifndef CHISELRY_INSTALLED_ASSETS
#define CHISELRY_INSTALLED_ASSETS "../share/chiselry"
#endif

namespace chiselry {
namespace {

bool HoldsModels(const std::filesystem::path& dir) {
    std::error_code ec;
    // With `ec` passed, a missing or unreadable path gives false instead of throwing, so the
    // search moves on to the next candidate.
    return std::filesystem::is_directory(dir / "models", ec);
}

}  // namespace

std::filesystem::path RunningExecutable() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

std::filesystem::path FindAssetsDir(const std::string& requested, std::string& error,
                                    const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> candidates;
    if (!requested.empty()) {
        candidates.emplace_back(requested);  // asked for by name: nothing else stands in for it
    } else {
        // A variable set to an empty string counts as unset.
        if (const char* env = std::getenv("CHISELRY_ASSETS"); env && *env) candidates.emplace_back(env);
        // With the default define, /usr/bin/chiselry gives /usr/bin/../share/chiselry, normalised
        // to /usr/share/chiselry. An empty path is skipped, since it would yield a folder relative
        // to the working directory.
        if (!executable.empty())
            candidates.push_back((executable.parent_path() / CHISELRY_INSTALLED_ASSETS).lexically_normal());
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
