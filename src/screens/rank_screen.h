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
    Ref<Text> leagueName;  // the league's title

    // The title, then the table's rows from `entries`.
    void Init(const std::vector<EnemyData>& entries, const std::string& title);
};

}  // namespace chiselry
