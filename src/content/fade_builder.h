#pragma once
// The black cover that fades in and out between two phases.
#include "platform/math.h"

namespace chiselry {

class Node;
class UICanvas;

[[nodiscard]] UICanvas& BuildFade(Node& root, Vec2 size);

}  // namespace chiselry
