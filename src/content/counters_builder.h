#pragma once
// The counters along the top edge: coins, diamonds and total likes, and the level line under them.
#include "platform/ref.h"
#include "platform/math.h"

namespace chiselry {

class Node;
class Text;

struct Counters {
    Ref<Text> coins, diamonds, likes, level;
};

[[nodiscard]] Counters BuildCounters(Node& root, Vec2 size);

}  // namespace chiselry
