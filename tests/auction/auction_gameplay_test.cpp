#include "auction/auction_gameplay.h"

#include <gtest/gtest.h>

#include "auction/auction_test_scene.h"
#include "level/sculpture_model.h"
#include "platform/camera.h"
#include "platform/text.h"

namespace chiselry {
namespace {

using auctiontest::AuctionScene;

[[nodiscard]] float Bar(const AuctionScene& hall) { return hall.barFill->fillAmount; }

TEST(AuctionGameplayTest, TheAuctionOpensInTheHallWithTheCameraGlidingToTheBidders) {
    AuctionScene hall;
    hall.Start();
    SculptureModel& model = *hall.engine->SculptedModel();
    model.basePos->SetLocalEulerAngles({0, 200, 0});  // the spin and the photo have turned it
    hall.barFill->fillAmount = 0.3f;
    hall.BeginAuction();

    EXPECT_FALSE(hall.workshop.workshopScene->activeSelf());
    EXPECT_EQ(model.node().parent(), &hall.auction->node());
    EXPECT_EQ(model.node().position(), hall.auction->newModelPos->position());
    EXPECT_NEAR(AngleBetween(model.basePos->localRotation(), EulerToQuat({0, 15, 0})), 0, 1e-3f);  // its pose when made
    EXPECT_FALSE(model.pedestal->activeSelf());
    const Node& view = hall.workshop.viewCamera->node();
    const Vec3 initial = hall.auction->initialCamPos->position(), bidders = hall.auction->auctionCamPos->position();
    EXPECT_EQ(view.position(), initial);
    EXPECT_EQ(Bar(hall), 1);
    EXPECT_EQ(hall.auction->auctionTime(), 15);

    hall.Seconds(1);
    EXPECT_NEAR(glm::distance(view.position(), 0.5f * (initial + bidders)), 0, 0.05f) << "linear";
    hall.Seconds(1.05f);
    EXPECT_EQ(view.position(), bidders);
}

TEST(AuctionGameplayTest, TheBarFollowsTheCountdownAndTheEndOfTimeSellsToABidder) {
    AuctionScene hall(15);
    hall.Start();
    hall.BeginAuction();
    hall.Frames(450);  // 7.5 s of countdown
    EXPECT_NEAR(Bar(hall), 0.5f, 1e-3f);
    EXPECT_EQ(hall.sales(), 0);

    hall.Seconds(7.45f);
    EXPECT_EQ(hall.sales(), 0);
    hall.Seconds(0.1f);
    ASSERT_EQ(hall.sales(), 1);
    EXPECT_EQ(Bar(hall), 0);
    EXPECT_EQ(hall.auction->auctionTime(), 0);
    int sold = -1;
    for (int i = 0; i < kAuctionBidders; ++i)
        if (hall.current(i).isTapped()) sold = i;
    ASSERT_GE(sold, 0);
    // Told apart from a tap: the notice names the drawn bid, and so does the log.
    EXPECT_TRUE(hall.screen->timeUpPanel->activeInHierarchy());
    EXPECT_EQ(hall.screen->timeUpText->text, "TIME IS UP! SOLD FOR " + std::to_string(hall.current(sold).bid()));
    EXPECT_EQ(hall.countStartingWith("Auction time is up: sold to the drawn bid of "), 1);
    hall.Seconds(2);
    EXPECT_EQ(hall.sales(), 1);
}

TEST(AuctionGameplayTest, WithoutAuctionTimeTheAuctionWaitsForATap) {
    AuctionScene hall(0);
    hall.Start();
    hall.BeginAuction();
    hall.Seconds(30);
    EXPECT_EQ(Bar(hall), 1);
    EXPECT_EQ(hall.sales(), 0);
    hall.current(3).HandleTapped();
    EXPECT_EQ(hall.sales(), 1);
    EXPECT_EQ(Bar(hall), 1);
}

TEST(AuctionGameplayTest, AStoppedCountdownLeavesTheBarAndSellsNothing) {
    AuctionScene hall(15);
    hall.Start();
    hall.BeginAuction();
    hall.Frames(300);
    hall.auction->StopProgress();
    const float bar = Bar(hall);
    hall.Seconds(20);
    EXPECT_EQ(Bar(hall), bar);
    EXPECT_EQ(hall.sales(), 0);
}

// The countdown begins with the phase, the bidding once the result screen has made way for the auction
// screen: a short enough auction runs out before any bid (nothing to sell, so it waits for a tap), a short
// one sells a bid not yet shown.
TEST(AuctionGameplayTest, AnAuctionShorterThanTheBiddingSellsWhatIsInPlay) {
    struct Case {
        float auctionTime;
        int salesAtTimeUp;
    };
    for (const Case& c : {Case{0.05f, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.auctionTime);
        AuctionScene hall(c.auctionTime);
        hall.Start();
        hall.OnResultScreen();
        hall.BeginAuction();
        hall.Seconds(c.auctionTime + 0.05f);
        EXPECT_EQ(hall.auction->auctionTime(), 0);
        EXPECT_EQ(Bar(hall), 0);
        EXPECT_EQ(hall.sales(), c.salesAtTimeUp);
        if (c.salesAtTimeUp == 0) {
            EXPECT_EQ(hall.countStartingWith("Auction time is up before any bid"), 1);
            ASSERT_TRUE(hall.RunUntilBidding());
            hall.Seconds(3);
            EXPECT_EQ(hall.sales(), 0);
            hall.current(0).HandleTapped();
            EXPECT_EQ(hall.sales(), 1);
        } else {
            EXPECT_EQ(hall.countStartingWith("Playing pop"), 0) << "sold at a bid that has not popped up yet";
        }
    }
}

}  // namespace
}  // namespace chiselry
