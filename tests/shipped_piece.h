#pragma once
// The folder of a shipped piece by its plain name ("duck" finds models/05-duck): the numbers in front
// only set the level order, which tests should not have to follow.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace chiselry {

// "05-duck" -> "duck": a piece's name without its place in the level order, also fit to name a test.
inline std::string PlainPieceName(const std::string& folder) {
    const size_t dash = folder.find('-');
    return dash == std::string::npos ? folder : folder.substr(dash + 1);
}

inline std::filesystem::path ShippedPiece(const std::string& name) {
    const std::filesystem::path models = std::filesystem::path(CHISELRY_ASSETS_DIR) / "models";
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(models)) {
        const std::string folder = entry.path().filename().string();
        if (folder == name || PlainPieceName(folder) == name) return entry.path();
    }
    ADD_FAILURE() << "no shipped piece named " << name << " under " << models;
    return models / name;
}

}  // namespace chiselry
