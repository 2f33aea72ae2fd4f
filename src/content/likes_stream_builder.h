#pragma once
// The stream of like icons that rains over the whole interface when a piece is done.
#include "platform/math.h"

namespace chiselry {

class LikesProducer;
class Node;

[[nodiscard]] LikesProducer& BuildLikesStream(Node& root, Vec2 size);

}  // namespace chiselry
