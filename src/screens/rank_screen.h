#pragma once
// The ranking canvas: a league title over the league table.

#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/text.h"
#include "screens/enemy_data.h"
#include "screens/rank_table.h"
#include "ui/ui_canvas.h"

namespace chiselry {

class RankScreen : public UICanvas {
public:
    Ref<RankTable> rankTable;
    Ref<Text> leqName;  // the league's title

    void Init(const std::vector<EnemyData>& en, const std::string& n);
};

}  // namespace chiselry
