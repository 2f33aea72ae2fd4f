#pragma once
// The league table: rebuilds its rows from a list of entries, numbered from 6 down to the top. When the
// player's row has climbed since the last fill, the rows first stand in the old order and, after a pause,
// the player's row slides up while the rows it overtook slide down.

#include <vector>

#include "platform/component.h"
#include "platform/rect_transform.h"
#include "platform/ref.h"
#include "platform/template.h"
#include "screens/enemy_data.h"
#include "screens/rank_row.h"

namespace chiselry {

class RankTable : public Component {
private:
    std::vector<Ref<RankRow>> rows_;

public:
    TemplateRef rowTemplate;      // a node with a RankRow and a RectTransform
    Ref<RectTransform> firstPos;  // slot of the first row
    Ref<RectTransform> nextPos;   // slot of the second row, above the first

protected:
    float slideDelay_ = 1.3f;  // pause before the rows slide, seconds
    float rowScale_ = 1.2f;    // scale of every row

public:
    void Init(const std::vector<EnemyData>& entries);
    [[nodiscard]] const std::vector<Ref<RankRow>>& GetRows() const { return rows_; }
};

}  // namespace chiselry
