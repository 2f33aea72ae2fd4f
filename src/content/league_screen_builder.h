#pragma once
// The league over the result screen: its title, the table of six rows and a close button. A tap anywhere
// else on it is taken by the league, so the result screen's buttons beneath wait until it closes.
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Node;
class RankScreen;
class UIButton;

struct LeagueParts {
    Ref<RankScreen> screen;
    Ref<UIButton> closeButton;
};

[[nodiscard]] LeagueParts BuildLeagueScreen(Node& root, Vec2 size);

}  // namespace chiselry
