#pragma once
// The rules of one auction round, apart from any screen: which bubbles bid, what, and when they pop up.
// Five different bubbles, drawn from the seeded source; the first pops up after `firstBubbleSeconds`, each
// next one 0.5 to 1.5 s after the one before; each bid lies between the base price and the base price plus
// a spread that grows with it (300 gives 169, 1000 gives 501).

#include <cstdint>
#include <vector>

namespace chiselry {

class Random;

struct AuctionBid {
    int32_t bubble = 0;     // index into the screen's bubbles
    int32_t price = 0;
    float popSeconds = 0;   // from the start of the round
};

inline constexpr int kAuctionBidders = 5;

// What the bids may add to the base price: the integer part of basePrice^0.9; none for a price of 0 or less.
[[nodiscard]] int32_t BidSpread(int32_t basePrice);

// The round, in order of appearance; fewer bids when there are fewer than five bubbles. The draws come in
// a fixed order per bid (bubble, price, gap), so a seed always plays the same round.
void DrawAuctionRound(Random& random, int32_t basePrice, int32_t bubbleCount, float firstBubbleSeconds,
                      std::vector<AuctionBid>& round);

// The bid that a round whose time ran out sells at: one of the round's, drawn uniformly.
[[nodiscard]] int32_t DrawTimeUpBid(Random& random, int32_t bidCount);

}  // namespace chiselry
