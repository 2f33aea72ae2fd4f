#include "screens/rank_screen.h"

namespace chiselry {

void RankScreen::Init(const std::vector<EnemyData>& en, const std::string& n) {
    leqName->text = n;
    rankTable->Init(en);
}

}  // namespace chiselry
