#include "screens/rank_row.h"

namespace chiselry {

void RankRow::Init(int pl, const std::string& name, int smil) {
    place->text = std::to_string(pl);
    nameLab->text = name;
    smiles->text = std::to_string(smil);
    isPlayer_ = name == kPlayerEntryName;
    normalBack->SetActive(!isPlayer_);
    youBack->SetActive(isPlayer_);
    const Color color = isPlayer_ ? youColor : normalColor;
    place->color = color;
    nameLab->color = color;
    firstNumb->SetActive(pl == 1);
    normalNumb->SetActive(pl != 1);
}

}  // namespace chiselry
