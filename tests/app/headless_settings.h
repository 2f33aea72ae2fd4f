#pragma once
// The settings of a headless test run: fixed steps, a fixed seed, the shipped assets, the test screen.

#include <filesystem>

#include "app/game_session.h"
#include "gl_test_scene.h"

namespace chiselry::apptest {

inline GameSettings Headless(const std::filesystem::path& dataDir) {
    GameSettings s;
    s.headless = true;
    s.seed = 3;
    s.dataDir = dataDir;
    s.assetsDir = CHISELRY_ASSETS_DIR;
    s.screen = {kWidth, kHeight};
    return s;
}

}  // namespace chiselry::apptest
