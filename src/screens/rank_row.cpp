/*
 * Fills one table row from a place, a name and a like count.
 */
#include "screens/rank_row.h"

namespace chiselry {

void RankRow::Init(int placeNumber, const std::string& name, int likes) {
    place->text = std::to_string(placeNumber);
    nameLabel->text = name;
    smiles->text = std::to_string(likes);
    // The name alone decides this, and RankTable later finds the player's row through IsYou.
    isPlayer_ = name == kPlayerEntryName;
    normalBack->SetActive(!isPlayer_);
    youBack->SetActive(isPlayer_);
    const Color color = isPlayer_ ? youColor : normalColor;
    place->color = color;
    nameLabel->color = color;
    firstNumber->SetActive(placeNumber == 1);
    normalNumber->SetActive(placeNumber != 1);
}

}  // namespace chiselry
