#include "auction/auction_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/random.h"

namespace chiselry {
namespace {

TEST(AuctionRulesTest, TheSpreadGrowsWithTheBasePrice) {
    struct Case {
        int basePrice, spread;
    };
    for (const Case& c : {Case{300, 169}, Case{100, 63}, Case{1000, 501}, Case{1, 1}, Case{0, 0}, Case{-50, 0}}) {
        EXPECT_EQ(BidSpread(c.basePrice), c.spread) << c.basePrice;
    }
}

// A fixed source plays a known round: each bid draws its bubble from those left, its price, then the gap
// to the next bid.
TEST(AuctionRulesTest, ARoundDrawsBubblePriceAndGapInTurn) {
    Random random;
    random.SetSequence({
        0.99f, 0, 0,     // the last of 8 bubbles, the base price, the shortest gap
        0, 1, 1,         // the first bubble, the highest bid, the longest gap
        0.5f, 0.5f, 0.5f,
        0.2f, 0.25f, 0.75f,
        1, 0.1f, 0,      // 1 is the last bubble left too
    });
    std::vector<AuctionBid> round;
    DrawAuctionRound(random, 300, 8, 2, round);
    ASSERT_EQ(round.size(), 5u);
    const int bubbles[] = {7, 0, 4, 2, 6};  // taken from what is left: 0-7, 0-6, 1-6, 1 2 3 5 6, 1 3 5 6
    const int prices[] = {300, 469, 384, 342, 316};
    const float pops[] = {2, 2.5f, 4, 5, 6.25f};
    for (size_t i = 0; i < round.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(round[i].bubble, bubbles[i]);
        EXPECT_EQ(round[i].price, prices[i]);
        EXPECT_FLOAT_EQ(round[i].popSeconds, pops[i]);
    }
}

TEST(AuctionRulesTest, FewerBubblesThanBiddersGiveARoundOfThoseAndNoneGiveNone) {
    Random random(7);
    std::vector<AuctionBid> round;
    DrawAuctionRound(random, 300, 3, 2, round);
    EXPECT_EQ(round.size(), 3u);
    DrawAuctionRound(random, 300, 0, 2, round);
    EXPECT_TRUE(round.empty());
}

TEST(AuctionRulesTest, TheTimeUpSaleIsAnyOfTheRoundsBidsChosenUniformly) {
    struct Case {
        float draw;
        int bid;
    };
    for (const Case& c : {Case{0, 0}, Case{0.39f, 1}, Case{0.5f, 2}, Case{0.99f, 4}, Case{1, 4}}) {
        Random random;
        random.SetSequence({c.draw});
        EXPECT_EQ(DrawTimeUpBid(random, kAuctionBidders), c.bid) << c.draw;
    }
}

}  // namespace
}  // namespace chiselry
