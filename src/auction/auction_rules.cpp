/*
 * Draws an auction round from the caller's random source and keeps no state between calls, so the
 * order of the draws matters.
 */
#include "auction/auction_rules.h"

#include <cmath>

#include "platform/random.h"

namespace chiselry {
namespace {
constexpr double kSpreadPower = 0.9;
constexpr float kMinBubbleGap = 0.5f;  // seconds between two pop-ups, plus up to one more
}  // namespace

int32_t BidSpread(int32_t basePrice) {
    return basePrice > 0 ? static_cast<int32_t>(std::pow(static_cast<double>(basePrice), kSpreadPower)) : 0;
}

void DrawAuctionRound(Random& random, int32_t basePrice, int32_t bubbleCount, float firstBubbleSeconds,
                      std::vector<AuctionBid>& round) {
    round.clear();
    const int32_t spread = BidSpread(basePrice);
    std::vector<int32_t> pool;
    for (int32_t i = 0; i < bubbleCount; ++i) pool.push_back(i);
    float t = firstBubbleSeconds;
    for (int i = 0; i < kAuctionBidders && !pool.empty(); ++i) {
        // This is a position among the bubbles still left, not a bubble number: once 1 is drawn
        // from 0, 1, 2, 3, index 1 means bubble 2.
        const auto index = static_cast<size_t>(random.Index(static_cast<int>(pool.size())));
        AuctionBid bid;
        bid.bubble = pool[index];
        // The fraction is cut off: base 300 has a spread of 169, so a draw of 0.5 adds 84 and bids
        // 384.
        bid.price = basePrice + static_cast<int32_t>(random.Value() * static_cast<float>(spread));
        bid.popSeconds = t;
        round.push_back(bid);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        t += kMinBubbleGap + random.Value();
    }
}

int32_t DrawTimeUpBid(Random& random, int32_t bidCount) { return random.Index(bidCount); }

}  // namespace chiselry
