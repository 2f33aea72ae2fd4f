#pragma once
// The result screen in its two forms around the photo of the piece: created (likes counting up, SELL IT)
// and sold (income, LEAGUE, NEXT LEVEL).
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Image;
class Node;
class UIButton;
class WinScreen;

struct ResultParts {
    Ref<WinScreen> screen;
    Ref<Image> photo;
    Ref<UIButton> auctionButton;    // created form: starts the auction
    Ref<UIButton> nextLevelButton;  // sold form: plays the next level
    Ref<UIButton> leagueButton;     // sold form: opens the league
};

[[nodiscard]] ResultParts BuildResultScreen(Node& root, Vec2 size);

}  // namespace chiselry
