#pragma once
// The league the player climbs: five rivals whose names and likes follow from the number of levels played
// alone, so nothing about them is stored. The rivals gain likes every level, more slowly than a player who
// earns a level's usual likes, who so passes about one rival a level; every five levels the player goes up
// to a stronger league and starts near its bottom again.

#include <cstdint>
#include <string>
#include <vector>

#include "screens/enemy_data.h"

namespace chiselry {

inline constexpr int kLevelsPerLeague = 5;
inline constexpr int kLeagueRivals = 5;

struct League {
    std::string name;               // the title, "PINE LEAGUE"
    std::vector<EnemyData> rivals;  // fewest likes first
};

// `levelsPlayed` counts the levels sold (below 1 reads as 1); `likesPerLevel` is what a level's piece earns
// on average.
[[nodiscard]] League MakeLeague(int32_t levelsPlayed, float likesPerLevel);

// The rivals with the player's entry ("YOU", `playerLikes`) among them, fewest likes first as the table
// takes them. A rival with as many likes as the player stays ahead until passed.
[[nodiscard]] std::vector<EnemyData> Standings(const League& league, int32_t playerLikes);

}  // namespace chiselry
