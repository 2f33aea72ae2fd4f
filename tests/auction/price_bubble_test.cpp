/*
 * Takes a round of auction bubbles from the start of bidding to a sale or a withdrawal. The tests
 * act through HandleTapped and Hide, step the scene's clock, then read a bubble's visibility and
 * scale, its figure's wave flag and the number of sales. Scale tells the stage: 0 before the pop
 * or after shrinking away, 1 when fully shown. Timings count from RunUntilBidding or from the tap,
 * so the order of the Seconds calls matters.
 */
#include "auction/price_bubble.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "auction/auction_test_scene.h"

namespace chiselry {
namespace {

using auctiontest::AuctionScene;

// A round in progress, the auction waiting for a tap (no countdown), every bubble popped up.
class PriceBubbleTest : public ::testing::Test {
protected:
    PriceBubbleTest() : hall(0) {
        hall.Start();
        hall.BeginAuction(300);
    }
    // Returns void because ASSERT_TRUE needs it. The 8.5 s outlast the pop of the last bubble, so
    // a test that taps afterwards meets bubbles at full scale.
    void AllPoppedUp() {
        ASSERT_TRUE(hall.RunUntilBidding());
        hall.Seconds(8.5f);
    }

    AuctionScene hall;
};

TEST_F(PriceBubbleTest, ABubbleIsInPlayBeforeItPopsUpAndItsFigureWavesHalfASecondAhead) {
    hall.screen->baseBubbleTime = 0.3f;
    ASSERT_TRUE(hall.RunUntilBidding());
    PriceBubble& first = hall.current(0);
    Animator& figure = hall.animatorOf(first);
    EXPECT_TRUE(first.isVisible());
    EXPECT_FALSE(first.isTapped());
    EXPECT_EQ(first.node().localScale(), Vec3(0));
    EXPECT_TRUE(figure.GetBool("wave")) << "due in 0.3 s: waves at once";
    EXPECT_EQ(first.price->text, std::to_string(first.bid()));

    // The waits add up from the start of bidding: still hidden at 0.25 s, growing at 0.35, waving
    // at 0.45, the wave over at 0.55 and full size at 0.75.
    hall.Seconds(0.25f);
    EXPECT_EQ(first.node().localScale(), Vec3(0));
    hall.Seconds(0.1f);
    EXPECT_GT(first.node().localScale().x, 0) << "popping up after 0.3 s";
    hall.Seconds(0.1f);
    EXPECT_TRUE(figure.GetBool("wave"));
    hall.Seconds(0.1f);
    EXPECT_FALSE(figure.GetBool("wave")) << "the wave lasts half a second";
    hall.Seconds(0.2f);
    EXPECT_EQ(first.node().localScale(), Vec3(1));
}

TEST_F(PriceBubbleTest, ATapSellsOnceThenTheBubblePunchesAndShrinksAwayASecondLater) {
    AllPoppedUp();
    PriceBubble& sold = hall.current(2);
    sold.HandleTapped();
    EXPECT_TRUE(sold.isTapped());
    ASSERT_EQ(hall.sales(), 1);
    hall.Seconds(0.1f);
    EXPECT_NE(sold.node().localScale(), Vec3(1)) << "punched";

    hall.screen->HideAuctionOffers();  // what the sale does with the other offers
    for (int i = 0; i < 5; ++i) hall.current(i).HandleTapped();
    EXPECT_EQ(hall.sales(), 1) << "a second tap, on the same bubble or another, does nothing";

    // This checks 0.9 s after the tap, and the next wait reaches 1.4 s, so the two fall on either
    // side of the shrink.
    hall.Seconds(0.8f);
    EXPECT_TRUE(sold.isVisible());
    EXPECT_EQ(sold.node().localScale(), Vec3(1)) << "back from the punch, still showing";
    hall.Seconds(0.5f);
    EXPECT_FALSE(sold.isVisible());
    EXPECT_EQ(sold.node().localScale(), Vec3(0));
    EXPECT_EQ(hall.sales(), 1);
}

TEST_F(PriceBubbleTest, OnlyABubbleInPlayAndActiveCanSell) {
    struct Case {
        const char* what;
        std::function<void(PriceBubble&)> before;
    };
    const Case cases[] = {
        {"withdrawn", [](PriceBubble& b) { b.Hide(); }},
        {"already sold", [](PriceBubble& b) { b.HandleTapped(); }},
        {"inactive", [](PriceBubble& b) { b.node().SetActive(false); }},
    };
    AllPoppedUp();
    int bubble = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh bubble for each row, so one row's Hide or SetActive can't affect the next.
        PriceBubble& b = hall.current(bubble++);
        c.before(b);
        // Counted after the setup, because the "already sold" row makes a sale of its own there.
        const int sales = hall.sales();
        b.HandleTapped();
        EXPECT_EQ(hall.sales(), sales);
    }
}

TEST_F(PriceBubbleTest, AWithdrawnBubbleNeverShowsButItsFigureStillWaves) {
    ASSERT_TRUE(hall.RunUntilBidding());
    PriceBubble& last = hall.current(4);
    last.Hide();
    EXPECT_FALSE(last.isVisible());
    // The wave is brief, so it is gathered frame by frame; a single look at the end could miss it.
    bool waved = false;
    for (int i = 0; i < 9 * 60; ++i) {
        hall.Frames(1);
        EXPECT_EQ(last.node().localScale(), Vec3(0));
        waved = waved || hall.animatorOf(last).GetBool("wave");
    }
    EXPECT_TRUE(waved);
    EXPECT_EQ(hall.countStartingWith("Playing pop"), 5) << "its pop still sounds";
}

TEST_F(PriceBubbleTest, TheBubbleThatSoldIsNotWithdrawn) {
    AllPoppedUp();
    PriceBubble& sold = hall.current(0);
    sold.HandleTapped();
    sold.Hide();
    // Late enough for the punch to be over, too early for the shrink that follows a sale.
    hall.Seconds(0.6f);
    EXPECT_TRUE(sold.isVisible());
    EXPECT_EQ(sold.node().localScale(), Vec3(1));
}

}  // namespace
}  // namespace chiselry
