#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace chiselry {

// One entry of the league table. The player's own entry is named "YOU".
struct EnemyData {
    std::string enemyName;
    int32_t enemyLikes = 0;

    EnemyData(std::string name, int32_t likes) : enemyName(std::move(name)), enemyLikes(likes) {}
};

}  // namespace chiselry
