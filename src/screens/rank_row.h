#pragma once
// One row of the league table: place, name and likes, drawn in the player's colours on the player's row.

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/ref.h"
#include "platform/text.h"

namespace chiselry {

inline constexpr const char* kPlayerEntryName = "YOU";

class RankRow : public Component {
public:
    Ref<Node> normalBack;  // background of other entries' rows
    Ref<Node> youBack;     // background of the player's row
    Ref<Node> normalNumber;  // place decoration for places other than 1
    Ref<Node> firstNumber;   // place decoration for place 1
    Color normalColor{1, 1, 1, 1};
    Color youColor{1, 0.85f, 0.2f, 1};
    Ref<Text> place;
    Ref<Text> nameLabel;
    Ref<Text> smiles;

    // The row of `placeNumber` (1 the top), named `name`, with `likes`.
    void Init(int placeNumber, const std::string& name, int likes);
    [[nodiscard]] bool IsYou() const { return isPlayer_; }

protected:
    bool isPlayer_ = false;
};

}  // namespace chiselry
