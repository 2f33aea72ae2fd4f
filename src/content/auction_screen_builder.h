#pragma once
// The bidding: the time bar up top, a bubble over each bidder's place (a tap on a bubble takes its bid),
// and the notice that the time ran out.
#include "platform/math.h"

namespace chiselry {

class AuctionScreen;
class Node;

[[nodiscard]] AuctionScreen& BuildAuctionScreen(Node& root, Vec2 size);

}  // namespace chiselry
