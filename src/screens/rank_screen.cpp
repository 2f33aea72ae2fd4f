#include "screens/rank_screen.h"

namespace chiselry {

void RankScreen::init(const std::vector<EnemyData>& en, const std::string& n) {
    leqName->text = n;
    rankTable->init(en);
}

}  // namespace chiselry
