#pragma once
// One hint per phase along the bottom edge, and the finger that shows the drag of the three art phases.
#include "platform/math.h"

namespace chiselry {

class HintsCanvas;
class Node;

[[nodiscard]] HintsCanvas& BuildHints(Node& root, Vec2 size);

}  // namespace chiselry
