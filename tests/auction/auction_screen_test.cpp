/*
 * Plays auctions frame by frame in the workshop scene and checks the bubbles' bids, timing and
 * withdrawal. Start comes first, then BeginAuction, and current(i) can be read once the round has
 * been drawn. The auction time is 0 here, which leaves out the countdown and its sale at time-up,
 * so a sale comes from the test itself. Times are read once per frame, hence the tolerances given
 * in frames.
 */
#include "auction/auction_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "auction/auction_test_scene.h"
#include "platform/text.h"
#include "sound/sound_bank.h"
#include "sound/sound_engine.h"

namespace chiselry {
namespace {

using auctiontest::AuctionScene;
constexpr float kDt = auctiontest::kDt;

TEST(AuctionScreenTest, BidsLieBetweenTheBasePriceAndItsSpreadAbove) {
    struct Case {
        int basePrice;
        int spread;
    };
    for (const Case& c : {Case{300, 169}, Case{100, 63}, Case{1000, 501}}) {
        // Each bubble draws its place, its bid and the gap to the next: the lowest bid, the highest, and any.
        for (const std::vector<float>& draws : {std::vector<float>{0, 0, 0.5f}, std::vector<float>{0, 1, 0.5f}, std::vector<float>{}}) {
            SCOPED_TRACE(::testing::Message() << c.basePrice << ", draws " << draws.size() << (draws.empty() ? "" : draws[1] ? " high" : " low"));
            AuctionScene hall(0);
            hall.Start();
            hall.BeginAuction(c.basePrice);
            hall.RunUntilShown();
            // Set between the screen showing and the next frame, when the round is drawn, so that
            // earlier draws do not use the values up. Five bubbles need 15 draws, so the three
            // values have to come round again for each.
            if (!draws.empty()) hall.scene.random().SetSequence(draws);
            ASSERT_TRUE(hall.RunUntilBidding());
            for (int i = 0; i < kAuctionBidders; ++i) {
                const PriceBubble& b = hall.current(i);
                if (draws.empty()) {
                    EXPECT_GE(b.bid(), c.basePrice);
                    EXPECT_LE(b.bid(), c.basePrice + c.spread);
                } else {
                    // A middle draw of 1 gives the top bid, such as 300 + 169 = 469, and 0 gives
                    // the base price itself.
                    EXPECT_EQ(b.bid(), c.basePrice + (draws[1] == 1 ? c.spread : 0));
                }
                EXPECT_EQ(b.price->text, std::to_string(b.bid()));
            }
        }
    }
}

TEST(AuctionScreenTest, FiveDifferentBubblesPopUpOneAfterAnotherEachWithItsSound) {
    AuctionScene hall(0);
    hall.Start();
    hall.BeginAuction();
    ASSERT_TRUE(hall.RunUntilBidding());
    const float start = hall.scene.time();
    std::set<const PriceBubble*> distinct;
    for (int i = 0; i < kAuctionBidders; ++i) distinct.insert(&hall.current(i));
    EXPECT_EQ(distinct.size(), 5u);

    // Seconds from the round's start to each bubble's pop-up, its figure's wave and each pop sound.
    std::vector<float> pops(5, -1), waves(5, -1), sounds;
    const SoundBank& addons = *hall.scene.services().Get<SoundEngine>().GetBank(ClipType::Addons);
    int poppedSounds = 0;
    // Nine seconds cover the slowest round: the first pop at 2 s and four gaps of at most 1.5 s
    // end at 8 s.
    for (int frame = 0; frame < 9 * 60; ++frame) {
        hall.Frames(1);
        const float t = hall.scene.time() - start;
        for (size_t i = 0; i < 5; ++i) {
            const PriceBubble& b = hall.current(static_cast<int>(i));
            if (pops[i] < 0 && b.node().localScale().x > 0) pops[i] = t;
            if (waves[i] < 0 && hall.animatorOf(b).GetBool("wave")) waves[i] = t;
        }
        // Pops are at least half a second apart, so the count grows by one at a time and each
        // growth stands for one sound.
        if (const int n = hall.countStartingWith("Playing pop"); n > poppedSounds) {
            poppedSounds = n;
            sounds.push_back(t);
            EXPECT_EQ(addons.audSource->clip->name, "pop");
        }
    }
    ASSERT_EQ(sounds.size(), 5u);
    EXPECT_EQ(hall.countStartingWith("Scheduling pop"), 5) << "one round per showing";
    EXPECT_NEAR(pops[0], 2, 2 * kDt);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sounds[i], pops[i], 1.5f * kDt);
        EXPECT_NEAR(waves[i], pops[i] - 0.5f, 1.5f * kDt);
        if (i > 0) {
            EXPECT_GE(pops[i] - pops[i - 1], 0.5f - 1.5f * kDt);
            EXPECT_LE(pops[i] - pops[i - 1], 1.5f + 1.5f * kDt);
        }
    }
    for (const PriceBubble* b : hall.bubbleList)
        if (!distinct.count(b)) {
            EXPECT_FALSE(b->node().activeSelf()) << "out of this round";
        }
}

TEST(AuctionScreenTest, WithdrawingTheOffersSparesTheSaleAndTheResultFollowsASecondLater) {
    AuctionScene hall(0);
    hall.Start();
    hall.BeginAuction();
    ASSERT_TRUE(hall.RunUntilBidding());
    // The first bubble pops up at 2 s and the fifth at 4 s at the earliest, so 3 s falls in
    // between.
    hall.Seconds(3);  // some bubbles up, some still to come
    ASSERT_TRUE(hall.auctionHint().visible);
    hall.screen->HideAuctionOffers();
    hall.gui->ShowSale(420, "Owl");
    hall.Seconds(0.5f);
    for (int i = 0; i < kAuctionBidders; ++i) {
        EXPECT_FALSE(hall.current(i).isVisible()) << i;
        EXPECT_EQ(hall.current(i).node().localScale(), Vec3(0)) << i;
    }
    EXPECT_FALSE(hall.auctionHint().visible);
    hall.win().Hide();  // whatever hides the result screen meanwhile
    // Together with the 0.5 s above this makes 0.95 s, just short of the second after which the
    // result may show.
    hall.Seconds(0.45f);
    EXPECT_FALSE(hall.win().visible);
    // It takes the auction screen down first.
    for (int i = 0; i < 60 && !hall.win().visible; ++i) hall.Frames(1);
    EXPECT_TRUE(hall.win().visible);
    EXPECT_EQ(hall.win().objectName->text, "Owl SOLD!");
    EXPECT_EQ(hall.win().coins->text, "INCOME: 420");
    // After this more than 9 s have passed since the round began, later than the last pop could
    // have come at 8 s.
    hall.Seconds(6);
    for (int i = 0; i < kAuctionBidders; ++i) EXPECT_EQ(hall.current(i).node().localScale(), Vec3(0)) << "never popped up";
}

TEST(AuctionScreenTest, AScreenWithTooFewBubblesBidsWithThoseItHas) {
    AuctionScene hall(0);
    // Cut before the first frame, so the screen starts with 3 bubbles for 5 bidders: one error is
    // logged and a tap still sells.
    hall.screen->bubbles.resize(3);
    hall.Start();
    hall.BeginAuction();
    hall.Seconds(1);
    EXPECT_EQ(hall.screen->currentBubbles().size(), 3u);
    EXPECT_EQ(hall.errors(), 1);
    hall.current(2).HandleTapped();
    EXPECT_EQ(hall.sales(), 1);
}

}  // namespace
}  // namespace chiselry
