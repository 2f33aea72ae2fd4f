/*
 * Sets the title and hands the entries on to the table.
 */
#include "screens/rank_screen.h"

namespace chiselry {

void RankScreen::Init(const std::vector<EnemyData>& entries, const std::string& title) {
    leagueName->text = title;
    rankTable->Init(entries);
}

}  // namespace chiselry
