#pragma once
// The result screen and the ranking screen in code, laid out in 1080 x 1920 interface units around the
// centre of their parent. Both are canvases: build them under the GUI controller's node before it wakes.

#include "platform/ref.h"
#include "platform/template.h"

namespace chiselry {

class Node;
class RankScreen;
class UIButton;
class WinScreen;

struct ResultScreenParts {
    Ref<WinScreen> screen;
    // Their onClick lists are left for the caller. Each sits in the part of the screen it belongs to, one
    // of which is inactive when the canvas first collects its elements, so they don't animate in with it and
    // get their masterCanvas only from the caller (needed for a click sound).
    Ref<UIButton> auctionButton;    // created form: starts the auction
    Ref<UIButton> nextLevelButton;  // sale form: plays the next level
};

// A "WinScreen" canvas: the name line, the created form (likes count and three popping like icons) and
// the sale form (income line).
[[nodiscard]] ResultScreenParts BuildResultScreen(Node& parent);

// A "RankScreen" canvas: the league title over a table of six slots.
[[nodiscard]] RankScreen& BuildRankScreen(Node& parent);
// One row of the league table: backgrounds, place decorations, place, name and likes.
[[nodiscard]] TemplateRef RankRowTemplate();

}  // namespace chiselry
