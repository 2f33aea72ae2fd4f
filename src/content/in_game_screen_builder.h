#pragma once
// The in-game screen: level panel, phase indicator with the tool bar, completion bar and next button,
// each on a panel of its own, and the aimer that follows the working point.
#include "platform/math.h"
#include "platform/ref.h"

namespace chiselry {

class Aimer;
class InGameScreen;
class Node;
class UIButton;

struct InGameParts {
    Ref<InGameScreen> screen;
    Ref<UIButton> nextButton;  // confirms the current step
};

[[nodiscard]] InGameParts BuildInGameScreen(Node& root, Vec2 size);
[[nodiscard]] Aimer& BuildAimer(Node& root);

}  // namespace chiselry
